// An 8 x 16 font of our own for all 256 characters of code page 437, as the
// VGA draws its 25-row text screen: sixteen rows of eight pixels per glyph,
// bit 7 the leftmost pixel. Letters, digits and signs are drawn from the
// 8 x 8 font's glyphs; the line and block characters fill the cell to its
// edges, so that they join their neighbours.
#pragma once

#include <cstdint>

namespace pc {

constexpr int kFont16Height = 16;

// The sixteen rows of a character's glyph.
const uint8_t* font8x16_glyph(uint8_t ch);

}  // namespace pc
