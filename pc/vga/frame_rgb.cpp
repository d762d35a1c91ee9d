#include "pc/vga/frame_rgb.h"

#include "pc/vga/vga_mode.h"

namespace pc {

void palette_rgb(const uint8_t (*dac)[3], uint8_t pel_mask, uint32_t out[256]) {
  for (int v = 0; v < 256; ++v) {
    const uint8_t* c = dac[v & pel_mask];
    out[v] = uint32_t{dac_to_8bit(c[0])} << 16 | uint32_t{dac_to_8bit(c[1])} << 8 | dac_to_8bit(c[2]);
  }
}

void frame_to_rgb(const uint8_t* frame, const uint8_t (*dac)[3], uint8_t pel_mask, uint32_t out[kFrameBytes]) {
  uint32_t lookup[256];
  palette_rgb(dac, pel_mask, lookup);
  for (int i = 0; i < kFrameBytes; ++i) out[i] = lookup[frame[i]];
}

bool frame_rgb(uint32_t out[kFrameBytes]) {
  const uint8_t* frame = nullptr;
  const uint8_t(*dac)[3] = nullptr;
  uint8_t mask = 0xFF;
  if (!vga_snapshot_source(&frame, &dac, &mask)) return false;
  frame_to_rgb(frame, dac, mask, out);
  return true;
}

}  // namespace pc
