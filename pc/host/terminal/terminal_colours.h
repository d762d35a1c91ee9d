// The PC's text attributes as the terminal can show them: the 16 text
// colours in direct colour, as the nearest of the 256-colour palette (never
// 0-15, which users redefine), as the terminal's own 16, or as the Linux
// console's 8 with bold and blink for the bright halves; or no colour at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/settings.h"

namespace pc {

struct Rgb {
  uint8_t r, g, b;
};

// The 16 text colours of a colour adapter, as the VGA shows them.
extern const Rgb kTextColourRgb[16];

// The entry 16..255 of the xterm 256-colour palette nearest to `c`.
uint8_t nearest_palette_entry(Rgb c);

// How a cell is drawn: colours in the depth's own numbering (0xRRGGBB,
// palette index, or ANSI colour number) and SGR flags.
enum PenFlag : uint8_t { kPenBold = 1, kPenBlink = 2, kPenUnderline = 4, kPenReverse = 8 };
struct Pen {
  uint32_t fg = 0, bg = 0;
  uint8_t flags = 0;
  bool operator==(const Pen&) const = default;
};

// How an attribute byte looks: `blink` is the BIOS switch (bit 7 blinks or
// brightens the background), `mono_adapter` reads it as the monochrome
// adapter does (underline, reverse, invisible).
Pen pen_for_attribute(uint8_t attr, ColourDepth depth, bool blink, bool mono_adapter);

// True when a blank drawn with `a` looks as one drawn with `b`.
bool pens_look_same_on_blank(const Pen& a, const Pen& b);

// The SGR sequence that changes the terminal from `from` to `to` (from ==
// nullptr: the terminal's state is unknown). Writes at most 96 bytes into
// `out` and returns the length; 0 when nothing needs to change.
size_t sgr_change(const Pen* from, const Pen& to, ColourDepth depth, char* out);

}  // namespace pc
