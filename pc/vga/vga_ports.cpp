#include "pc/vga/vga_ports.h"

#include "pc/machine.h"
#include "pc/ports.h"

namespace pc {

uint8_t vga_port_in(uint16_t port) {
  VgaState& g = machine().vga;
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
  VgaState& g = machine().vga;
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

uint8_t vga_input_status() {
  // 70 Hz: a frame every 1000/70 ms; the retrace is its last 1/18 or so.
  uint64_t us = now_ms() * 1000;
  uint64_t phase = (us * 70) % 1000000;
  bool retrace = phase >= 945000;
  return retrace ? (kStatusVerticalRetrace | kStatusDisplayDisabled) : 0;
}

}  // namespace pc
