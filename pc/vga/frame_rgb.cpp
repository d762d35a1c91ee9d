#include "pc/vga/frame_rgb.h"

#include "pc/vga/vga_mode.h"

namespace pc {

void palette_rgb(const uint8_t (*dac)[3], uint8_t pel_mask, uint32_t out[256]) {
  for (int v = 0; v < 256; ++v) {
    const uint8_t* c = dac[v & pel_mask];
    out[v] = uint32_t{dac_to_8bit(c[0])} << 16 | uint32_t{dac_to_8bit(c[1])} << 8 | dac_to_8bit(c[2]);
  }
}

bool frame_rgb(uint32_t out[kFrameWidth * kFrameHeight]) {
  const uint8_t* frame = nullptr;
  const uint8_t(*dac)[3] = nullptr;
  uint8_t mask = 0xFF;
  if (!vga_snapshot_source(&frame, &dac, &mask)) return false;
  uint32_t lookup[256];
  palette_rgb(dac, mask, lookup);
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) out[i] = lookup[frame[i]];
  return true;
}

}  // namespace pc
