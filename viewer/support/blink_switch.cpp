/*
 * Sets the meaning of attribute bit 7 by the route each adapter offers: a mode register write on a
 * CGA, a BIOS call on EGA and VGA.
 */
#include "viewer/support/blink_switch.h"

#include "pc/bios/video_bios.h"
#include "pc/ports.h"
#include "pc/regs.h"

namespace {

constexpr uint16_t CgaModeControlPort = 0x3D8;
constexpr uint8_t CgaTextBlinkOff = 0x09;  // 80x25 text, video on
constexpr uint8_t CgaTextBlinkOn = 0x29;   // the same with blink

void SetBlinkThroughBios(bool blink) {
  pc::Regs r;
  r.ah = 0x10, r.al = 0x03, r.bl = blink ? 1 : 0;
  pc::int10(r);
}

// Other classes, monochrome included, are left untouched, so callers need not test for them first.
void SetBlink(uint8_t adapterClass, bool blink) {
  if (adapterClass == AdapterCga)
    pc::port_out(CgaModeControlPort, blink ? CgaTextBlinkOn : CgaTextBlinkOff);
  else if (adapterClass == AdapterEgaVga)
    SetBlinkThroughBios(blink);
}

}  // namespace

void BlinkOff(uint8_t adapterClass) { SetBlink(adapterClass, false); }
void BlinkOn(uint8_t adapterClass) { SetBlink(adapterClass, true); }
