// The shape of the PC's text screen: 80 columns of (character, attribute)
// cells, one 32 KB page of text memory at B800h on colour adapters and at
// B000h on the monochrome one.
#pragma once

#include <cstdint>

namespace pc {

constexpr int kTextColumns = 80;
constexpr int kTextMemoryBytes = 0x8000;
constexpr uint16_t kColourTextSegment = 0xB800;
constexpr uint16_t kMonoTextSegment = 0xB000;

}  // namespace pc
