// The mode-13h picture as the monitor shows it: each pixel's palette index,
// masked by the PEL mask, looked up in the colour registers, and the 6-bit
// components widened to 8 bits. Every host and the PNG snapshot use this.
#pragma once

#include <cstdint>

#include "pc/vga/frame_geometry.h"

namespace pc {

// 6-bit colour register component to the 8-bit one, rounded: 63 gives 255.
inline uint8_t dac_to_8bit(uint8_t c) { return static_cast<uint8_t>(((c & 63) * 255 + 31) / 63); }

// 0xRRGGBB of each of the 256 pixel values.
void palette_rgb(const uint8_t (*dac)[3], uint8_t pel_mask, uint32_t out[256]);

// A frame of 320 x 200 pixel values through its colour registers:
// 320 x 200 values of 0xRRGGBB.
void frame_to_rgb(const uint8_t* frame, const uint8_t (*dac)[3], uint8_t pel_mask,
                  uint32_t out[kFrameBytes]);

// The machine's picture of mode 13h (the live one, or the one kept on
// leaving it) as 0xRRGGBB. False when the program never was in mode 13h.
bool frame_rgb(uint32_t out[kFrameBytes]);

}  // namespace pc
