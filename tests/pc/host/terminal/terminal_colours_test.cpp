// How the text attributes look at each colour depth, and the SGR changes.
#include "pc/host/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

// Follows a text attribute byte to the bytes a terminal receives: pen_for_attribute makes a Pen
// for one colour depth, and sgr_change writes the sequence that leads from the previous pen to it.
// A null previous pen means an unknown state, so the sequence starts with a reset. The helper
// builds its string from the returned length, so the buffer needs no terminator.
std::string sgr(const Pen* from, const Pen& to, ColourDepth depth) {
  char out[96];
  size_t n = sgr_change(from, to, depth, out);
  return std::string(out, n);
}

// Entries 0 to 15 are often recoloured by the user's theme, so the match must come from the fixed
// ones above. Brown, 170,85,0, is nearest to cube levels 175,95,0, which is 16 + 3*36 + 1*6 + 0 =
// 130.
TEST(TerminalColours, PaletteEntriesAreTheNearestAboveTheSixteen) {
  struct Case {
    int colour, entry;
  };
  // black, blue, green, brown, light grey, dark grey, yellow, white
  for (Case c : {Case{0, 16}, Case{1, 19}, Case{2, 34}, Case{6, 130}, Case{7, 248}, Case{8, 240}, Case{14, 227},
                 Case{15, 231}})
    EXPECT_EQ(nearest_palette_entry(kTextColourRgb[c.colour]), c.entry) << "colour " << c.colour;
  for (int c = 0; c < 16; ++c) EXPECT_GE(nearest_palette_entry(kTextColourRgb[c]), 16) << c;
}

TEST(TerminalColours, AttributesAtEachDepth) {
  struct Case {
    uint8_t attr;
    ColourDepth depth;
    bool blink;
    const char* from_reset;
  };
  // The low four bits are the foreground, the high ones the background or, with blink on, three
  // bits of background and a blink bit. PC colours count blue as 1 and ANSI counts it as 4, so
  // 0x19 gives 94 and 44.
  const Case cases[] = {
      {0x6E, ColourDepth::Direct, false, "\x1b[0;38;2;255;255;85;48;2;170;85;0m"},  // yellow on brown
      {0x6E, ColourDepth::Palette256, false, "\x1b[0;38;5;227;48;5;130m"},
      {0x19, ColourDepth::Basic16, false, "\x1b[0;94;44m"},        // light blue on blue, ANSI order
      {0xCE, ColourDepth::Basic16, false, "\x1b[0;93;101m"},       // bright background, blink off
      {0xCE, ColourDepth::Basic8, false, "\x1b[0;1;5;33;41m"},     // the console: bold and blink as bright
      {0x9F, ColourDepth::Basic16, true, "\x1b[0;5;97;44m"},       // bit 7 blinks when the switch says so
      {0x70, ColourDepth::Mono, false, "\x1b[0;7m"},
      {0x0F, ColourDepth::Mono, false, "\x1b[0;1m"},
      {0x07, ColourDepth::Mono, false, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    Pen pen = pen_for_attribute(c.attr, c.depth, c.blink, false);
    EXPECT_EQ(sgr(nullptr, pen, c.depth), c.from_reset) << "attr " << int(c.attr) << " depth " << int(c.depth);
  }
}

TEST(TerminalColours, MonochromeAdapterAttributes) {
  Pen underline = pen_for_attribute(0x01, ColourDepth::Direct, true, true);
  EXPECT_TRUE(underline.flags & kPenUnderline);
  EXPECT_EQ(underline.fg, 0xAAAAAAu);
  Pen bright_underline = pen_for_attribute(0x09, ColourDepth::Direct, true, true);
  EXPECT_EQ(bright_underline.fg, 0xFFFFFFu);
  Pen reverse = pen_for_attribute(0x70, ColourDepth::Direct, true, true);
  EXPECT_EQ(reverse.fg, 0u);
  EXPECT_EQ(reverse.bg, 0xAAAAAAu);
  Pen invisible = pen_for_attribute(0x00, ColourDepth::Direct, true, true);
  EXPECT_EQ(invisible.fg, invisible.bg);
  // On a colour adapter 0x1E has a blue background; here it must come out black.
  Pen blue_is_grey = pen_for_attribute(0x1E, ColourDepth::Direct, true, true);
  EXPECT_EQ(blue_is_grey.bg, 0u) << "a monochrome screen has no blue";
}

TEST(TerminalColours, ChangesSendOnlyWhatDiffers) {
  ColourDepth d = ColourDepth::Palette256;
  // Both have background 1, so only the foreground moves, from 15 to 14, which is entry 227.
  Pen a = pen_for_attribute(0x1F, d, false, false), b = pen_for_attribute(0x1E, d, false, false);
  EXPECT_EQ(sgr(&a, b, d), "\x1b[38;5;227m");
  EXPECT_EQ(sgr(&a, a, d), "");
  // With eight colours, 15 is 7 plus bold, so going back needs only bold switched off (22), with
  // no reset and no colour sent again.
  Pen bold = pen_for_attribute(0x0F, ColourDepth::Basic8, false, false);
  Pen plain = pen_for_attribute(0x07, ColourDepth::Basic8, false, false);
  EXPECT_EQ(sgr(&bold, plain, ColourDepth::Basic8), "\x1b[22m");
  EXPECT_TRUE(pens_look_same_on_blank(a, b)) << "a blank shows only its background";
  // Same foreground, but green instead of blue behind it, which a blank does show.
  EXPECT_FALSE(pens_look_same_on_blank(a, pen_for_attribute(0x2F, d, false, false)));
}

}  // namespace
}  // namespace pc
