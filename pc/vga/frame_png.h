// The mode-13h frame as a PNG picture, seen through the colour registers.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// 6-bit colour register component to the 8-bit one every host shows.
inline uint8_t dac_to_8bit(uint8_t c) { return static_cast<uint8_t>(((c & 63) * 255 + 31) / 63); }

// The last mode-13h frame (320 x 200, RGB). False when it cannot be written.
bool write_frame_png(const std::string& path);

}  // namespace pc
