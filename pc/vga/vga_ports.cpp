#include "pc/vga/vga_ports.h"

#include "pc/display_status.h"
#include "pc/host_link.h"
#include "pc/vga/vga_state.h"

namespace pc {

uint8_t vga_port_in(uint16_t port) {
  VgaState& g = vga_state();
  switch (port) {
    case 0x3C6: return g.pel_mask;
    case 0x3C7: return g.dac_reading ? 0x03 : 0x00;  // DAC state
    case 0x3C8: return g.write_index;
    case 0x3C9: {
      uint8_t v = g.dac[g.read_index][g.read_component];
      if (++g.read_component == 3) {
        g.read_component = 0;
        ++g.read_index;  // wraps at 256
      }
      return v;
    }
    default: return 0xFF;
  }
}

void vga_port_out(uint16_t port, uint8_t value) {
  VgaState& g = vga_state();
  switch (port) {
    case 0x3C6: g.pel_mask = value; break;
    case 0x3C7:
      g.read_index = value;
      g.read_component = 0;
      g.dac_reading = true;
      break;
    case 0x3C8:
      g.write_index = value;
      g.write_component = 0;
      g.dac_reading = false;
      break;
    case 0x3C9:
      g.dac[g.write_index][g.write_component] = value & 63;
      if (++g.write_component == 3) {
        g.write_component = 0;
        ++g.write_index;  // wraps at 256
      }
      break;
    default: break;
  }
}

// The retrace clock. The display draws 70 frames a second; frame n begins at
// millisecond ceil(n * 1000 / 70), and its vertical retrace is reported by
// the first read of the status register in that frame. A read after that
// would see "no retrace" until the next frame, so instead of letting the
// program spin, it sleeps (through the host, virtual time on the headless
// one) until the next frame begins. A retrace wait thus costs no CPU, and
// each retrace shows the picture through the host.
uint8_t vga_input_status() {
  VgaState& g = vga_state();
  uint64_t now = now_ms();
  uint64_t frame = now * 70 / 1000;
  if (frame != g.retrace_frame) {
    g.retrace_frame = frame;
    ++g.frames_presented;
    present();
    return kStatusVerticalRetrace | kStatusDisplayDisabled;
  }
  uint64_t next_frame_ms = ((frame + 1) * 1000 + 69) / 70;
  pass_time(static_cast<int>(next_frame_ms - now));
  return 0;
}

}  // namespace pc
