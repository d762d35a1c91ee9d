#include "pc/ports.h"

#include "pc/bios/video_bios.h"
#include "pc/vga/vga_ports.h"

namespace pc {
namespace {

// The status register follows a clock that advances with every read, so
// that a wait for the next retrace ends after a few reads and takes no real
// time: a scan line is four reads, the last of them in horizontal retrace;
// a frame is 262 lines, the last 62 in vertical retrace.
uint8_t cga_status() {
  uint64_t t = video_state().cga_status_reads++;
  uint64_t line = (t / 4) % 262;
  bool vertical = line >= 200;
  bool horizontal = t % 4 == 3;
  uint8_t s = 0;
  if (vertical || horizontal) s |= kStatusDisplayDisabled;
  if (vertical) s |= kStatusVerticalRetrace;
  return s;
}

}  // namespace

uint8_t port_in(uint16_t port) {
  VideoState& v = video_state();
  switch (port) {
    case 0x3DA:
      if (v.adapter == Adapter::Vga && v.mode == 0x13) return vga_input_status();
      return v.adapter == Adapter::Mono ? 0xFF : cga_status();
    case 0x3BA:
      return v.adapter == Adapter::Mono ? cga_status() : 0xFF;
    case 0x3D8:
      return v.cga_mode_control;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      return v.adapter == Adapter::Vga ? vga_port_in(port) : 0xFF;
    default:
      return 0xFF;
  }
}

void port_out(uint16_t port, uint8_t value) {
  VideoState& v = video_state();
  switch (port) {
    case 0x3D8:
      if (v.adapter == Adapter::Cga) {
        v.cga_mode_control = value;
        v.blink = (value & 0x20) != 0;
      }
      break;
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      if (v.adapter == Adapter::Vga) vga_port_out(port, value);
      break;
    default:
      break;
  }
}

}  // namespace pc
