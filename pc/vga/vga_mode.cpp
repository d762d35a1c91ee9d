#include "pc/vga/vga_mode.h"

#include <cstring>

#include "pc/vga/default_palette.h"
#include "pc/vga/vga_state.h"

namespace pc {

void vga_mode_changing(uint8_t old_mode, uint8_t new_mode, bool keep_memory) {
  VgaState& g = vga_state();
  if (old_mode == 0x13 && new_mode != 0x13) {
    std::memcpy(g.last_frame, g.frame, sizeof g.frame);
    std::memcpy(g.last_dac, g.dac, sizeof g.dac);
    g.last_pel_mask = g.pel_mask;
    g.has_last_frame = true;
  }
  if (new_mode == 0x13) {
    if (!keep_memory) std::memset(g.frame, 0, sizeof g.frame);
    load_default_palette(g.dac);
    g.pel_mask = 0xFF;
    g.write_index = g.read_index = 0;
    g.write_component = g.read_component = 0;
  }
  g.in_mode13h = new_mode == 0x13;
}

bool vga_snapshot_source(const uint8_t** frame, const uint8_t (**dac)[3], uint8_t* pel_mask) {
  const VgaState& g = vga_state();
  if (g.in_mode13h) {
    *frame = g.frame, *dac = g.dac, *pel_mask = g.pel_mask;
    return true;
  }
  if (!g.has_last_frame) return false;
  *frame = g.last_frame, *dac = g.last_dac, *pel_mask = g.last_pel_mask;
  return true;
}

}  // namespace pc
