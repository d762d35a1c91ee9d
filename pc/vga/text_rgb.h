// The text screen as the VGA shows it, in pixels: each cell eight pixels
// wide and sixteen high in the 8 x 16 font, in the sixteen text colours.
// Eight-pixel cells make 640 pixels across, twice the 320 of mode 13h, so
// text screens and mode-13h pictures share one scale.
#pragma once

#include <cstdint>

#include "pc/host/picture.h"
#include "pc/text/text_geometry.h"

namespace pc {

constexpr int kTextCellWidth = 8, kTextCellHeight = 16;
constexpr int kTextPixelWidth = kTextColumns * kTextCellWidth;

// 0xRRGGBB of the sixteen text colours: the VGA's, as its default colour
// registers hold them.
uint32_t text_colour_rgb(int colour);

// How an attribute byte shows: colour numbers 0-15 and an underline (the
// monochrome adapter's). `blink`: bit 7 blinks rather than brightening the
// background; `mono`: the monochrome adapter's black, grey and white.
struct TextLook {
  int fg, bg;
  bool underline;
};
TextLook text_look(uint8_t attr, bool blink, bool mono);

// Draws `text` (its cells, rows, blink switch and adapter) into `out`:
// kTextPixelWidth x rows * kTextCellHeight values of 0xRRGGBB. Bit 7 of an
// attribute brightens the background, or with the blink switch on makes
// the character blink, shown in its visible phase. On the monochrome
// adapter attributes are black, grey or white, some underlined. The cursor
// is not drawn.
void text_to_rgb(const TextPicture& text, uint32_t* out);

}  // namespace pc
