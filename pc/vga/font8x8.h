// An 8 x 8 font of our own for the printable ASCII range (20h-7Eh): eight
// rows of eight pixels per glyph, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace pc {

// The glyph of a character; characters outside 20h-7Eh get a blank glyph.
// The font is drawn in font8x8.cpp, one picture per character.
const uint8_t* font8x8_glyph(uint8_t ch);

}  // namespace pc
