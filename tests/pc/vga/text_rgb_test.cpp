// The text screen in pixels: the VGA's sixteen colours exactly, attribute
// bit 7 as the blink switch says, the monochrome adapter's looks, and each
// cell's glyph in its place.
#include "pc/vga/text_rgb.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/vga/font8x16.h"

namespace {

struct Screen {
  uint8_t cells[25 * 80 * 2] = {};
  std::vector<uint32_t> pixels = std::vector<uint32_t>(pc::kTextPixelWidth * 25 * pc::kTextCellHeight);

  Screen() {
    for (int i = 0; i < 25 * 80; ++i) cells[i * 2] = ' ', cells[i * 2 + 1] = 0x07;
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    cells[(row * 80 + col) * 2] = ch;
    cells[(row * 80 + col) * 2 + 1] = attr;
  }
  void draw(bool blink, bool mono = false) {
    pc::TextPicture text;
    text.cells = cells;
    text.rows = 25;
    text.blink = blink;
    text.mono_adapter = mono;
    pc::text_to_rgb(text, pixels.data());
  }
  uint32_t at(int col, int row, int x, int y) const {
    return pixels[(row * pc::kTextCellHeight + y) * pc::kTextPixelWidth + col * pc::kTextCellWidth + x];
  }
};

TEST(TextRgb, TheSixteenColoursAreTheVgas) {
  const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  Screen s;
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(pc::text_colour_rgb(c), vga[c]) << c;
    s.put(c, 0, 0xDB, static_cast<uint8_t>(c));         // a full block in colour c
    s.put(c, 1, ' ', static_cast<uint8_t>(c << 4));     // a blank on background c
  }
  s.draw(false);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(s.at(c, 0, 5, 9), vga[c]) << "foreground " << c;
    EXPECT_EQ(s.at(c, 1, 5, 9), vga[c]) << "background " << c;
  }
}

// Bit 7: with the blink switch on the character blinks, and the picture
// shows it in its visible phase on the dark background; with it off the
// background is bright. The monochrome adapter shows grey, white and black,
// underline for foreground 1 and reverse for 70h.
TEST(TextRgb, AttributesLookAsTheAdapterShowsThem) {
  struct Case {
    uint8_t attr;
    bool blink, mono;
    uint32_t fg, bg;
    bool underline;
  };
  const Case cases[] = {
      {0x1E, true, false, 0xFFFF55, 0x0000AA, false},   {0x9E, true, false, 0xFFFF55, 0x0000AA, false},
      {0x9E, false, false, 0xFFFF55, 0x5555FF, false},  {0xF0, false, false, 0x000000, 0xFFFFFF, false},
      {0xF0, true, false, 0x000000, 0xAAAAAA, false},   {0x07, true, true, 0xAAAAAA, 0x000000, false},
      {0x0F, true, true, 0xFFFFFF, 0x000000, false},    {0x70, true, true, 0x000000, 0xAAAAAA, false},
      {0x01, true, true, 0xAAAAAA, 0x000000, true},     {0x09, true, true, 0xFFFFFF, 0x000000, true},
      {0x00, true, true, 0x000000, 0x000000, false},    {0x1F, true, true, 0xFFFFFF, 0x000000, false},
  };
  const uint8_t* h = pc::font8x16_glyph('H');
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attr) << (c.blink ? " blink" : "")
                                    << (c.mono ? " mono" : ""));
    Screen s;
    s.put(10, 3, 'H', c.attr);
    s.draw(c.blink, c.mono);
    for (int y = 0; y < pc::kTextCellHeight; ++y)
      for (int x = 0; x < 8; ++x) {
        bool ink = (h[y] & (0x80 >> x)) || (c.underline && y == 14);
        ASSERT_EQ(s.at(10, 3, x, y), ink ? c.fg : c.bg) << x << "," << y;
      }
  }
}

TEST(TextRgb, EachCellShowsItsGlyphInItsPlace) {
  Screen s;
  s.put(0, 0, 0xC9, 0x1F);
  s.put(79, 24, 'g', 0x4E);
  s.put(40, 12, 0x01, 0x2F);
  s.draw(true);
  struct Where {
    int col, row;
    uint8_t ch;
    uint32_t fg, bg;
  };
  for (Where w : {Where{0, 0, 0xC9, 0xFFFFFF, 0x0000AA}, Where{79, 24, 'g', 0xFFFF55, 0xAA0000},
                  Where{40, 12, 0x01, 0xFFFFFF, 0x00AA00}, Where{41, 12, ' ', 0, 0}}) {
    const uint8_t* g = pc::font8x16_glyph(w.ch);
    for (int y = 0; y < pc::kTextCellHeight; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(s.at(w.col, w.row, x, y), (g[y] & (0x80 >> x)) ? w.fg : w.bg) << w.col << "," << w.row;
  }
}

}  // namespace
