// The shape of the mode-13h frame: 320 x 200 pixels of one byte each,
// pixel (x, y) at y * 320 + x, in the memory window at A000h.
#pragma once

#include <cstdint>

namespace pc {

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
constexpr int kFrameBytes = kFrameWidth * kFrameHeight;
constexpr uint16_t kFrameSegment = 0xA000;

}  // namespace pc
