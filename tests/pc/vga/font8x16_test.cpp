// The 8 x 16 font: a glyph for every character, no two alike; letters keep
// apart from their neighbours; line and block characters reach the cell's
// edges exactly where their lines go, so that they join.
#include "pc/vga/font8x16.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "pc/text/cp437.h"

namespace {

using Glyph = std::array<uint8_t, pc::kFont16Height>;

Glyph glyph(uint8_t ch) {
  Glyph g;
  const uint8_t* p = pc::font8x16_glyph(ch);
  for (int y = 0; y < pc::kFont16Height; ++y) g[y] = p[y];
  return g;
}

bool lit(const Glyph& g, int x, int y) { return g[y] & (0x80 >> x); }

// The first code point of a UTF-8 string.
uint32_t code_point(const char* s) {
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  if (u[0] < 0x80) return u[0];
  if (u[0] < 0xE0) return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
  return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
}

uint8_t cp437_of(const char* s) {
  uint8_t code = 0;
  EXPECT_TRUE(pc::unicode_to_cp437(code_point(s), code)) << s;
  return code;
}

TEST(Font8x16, EveryCharacterHasAGlyphOfItsOwn) {
  std::set<Glyph> seen;
  for (int ch = 0; ch < 256; ++ch) {
    Glyph g = glyph(static_cast<uint8_t>(ch));
    bool blank = g == Glyph{};
    EXPECT_EQ(blank, ch == 0x00 || ch == 0x20 || ch == 0xFF) << "character " << ch;
    if (!blank) {
      EXPECT_TRUE(seen.insert(g).second) << "character " << ch << " looks like another";
    }
  }
}

// Letters, digits and signs leave the last column and the rows above the
// capitals and below the descenders dark, so that characters and lines of
// text stand apart.
TEST(Font8x16, TextCharactersKeepApart) {
  auto check = [](int ch, int first_row) {
    Glyph g = glyph(static_cast<uint8_t>(ch));
    for (int y = 0; y < pc::kFont16Height; ++y) {
      EXPECT_FALSE(lit(g, 7, y)) << "character " << ch << " row " << y;
      if (y < first_row || y >= 14) {
        EXPECT_EQ(g[y], 0) << "character " << ch << " row " << y;
      }
    }
  };
  for (int ch = 0x21; ch < 0x7F; ++ch) check(ch, 2);
  for (int ch = 0x80; ch <= 0xA5; ++ch) check(ch, 0);  // accents over capitals reach the top
  for (int ch = 0xE0; ch <= 0xF3; ++ch) check(ch, 2);
}

// Which edge pixels a line character lights: a single line crosses the top
// and bottom edges on columns 3-4 and the side edges on row 7; a double line
// on columns 1-2 and 5-6, and rows 6 and 8.
TEST(Font8x16, LinesReachTheEdgesWhereTheyJoin) {
  struct Line {
    const char* ch;
    int up, down, left, right;  // 0 none, 1 single, 2 double
  };
  const Line lines[] = {
      {"│", 1, 1, 0, 0}, {"┤", 1, 1, 1, 0}, {"╡", 1, 1, 2, 0}, {"╢", 2, 2, 1, 0}, {"╖", 0, 2, 1, 0},
      {"╕", 0, 1, 2, 0}, {"╣", 2, 2, 2, 0}, {"║", 2, 2, 0, 0}, {"╗", 0, 2, 2, 0}, {"╝", 2, 0, 2, 0},
      {"╜", 2, 0, 1, 0}, {"╛", 1, 0, 2, 0}, {"┐", 0, 1, 1, 0}, {"└", 1, 0, 0, 1}, {"┴", 1, 0, 1, 1},
      {"┬", 0, 1, 1, 1}, {"├", 1, 1, 0, 1}, {"─", 0, 0, 1, 1}, {"┼", 1, 1, 1, 1}, {"╞", 1, 1, 0, 2},
      {"╟", 2, 2, 0, 1}, {"╚", 2, 0, 0, 2}, {"╔", 0, 2, 0, 2}, {"╩", 2, 0, 2, 2}, {"╦", 0, 2, 2, 2},
      {"╠", 2, 2, 0, 2}, {"═", 0, 0, 2, 2}, {"╬", 2, 2, 2, 2}, {"╧", 1, 0, 2, 2}, {"╨", 2, 0, 1, 1},
      {"╤", 0, 1, 2, 2}, {"╥", 0, 2, 1, 1}, {"╙", 2, 0, 0, 1}, {"╘", 1, 0, 0, 2}, {"╒", 0, 1, 0, 2},
      {"╓", 0, 2, 0, 1}, {"╫", 2, 2, 1, 1}, {"╪", 1, 1, 2, 2}, {"┘", 1, 0, 1, 0}, {"┌", 0, 1, 0, 1},
  };
  const uint8_t across[3] = {0x00, 0x18, 0x66};  // top and bottom rows
  const uint16_t down[3] = {0x0000, 1 << 7, 1 << 6 | 1 << 8};  // the rows lit in a side column
  for (const Line& l : lines) {
    Glyph g = glyph(cp437_of(l.ch));
    uint16_t left = 0, right = 0;
    for (int y = 0; y < pc::kFont16Height; ++y) {
      if (lit(g, 0, y)) left |= static_cast<uint16_t>(1 << y);
      if (lit(g, 7, y)) right |= static_cast<uint16_t>(1 << y);
    }
    EXPECT_EQ(g[0], across[l.up]) << l.ch << " top";
    EXPECT_EQ(g[pc::kFont16Height - 1], across[l.down]) << l.ch << " bottom";
    EXPECT_EQ(left, down[l.left]) << l.ch << " left";
    EXPECT_EQ(right, down[l.right]) << l.ch << " right";
  }
}

TEST(Font8x16, BlocksAndShadesFillTheirPartOfTheCell) {
  auto count = [](const Glyph& g) {
    int n = 0;
    for (uint8_t row : g) n += __builtin_popcount(row);
    return n;
  };
  EXPECT_EQ(count(glyph(cp437_of("█"))), 128);
  EXPECT_EQ(glyph(cp437_of("▀")), (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(glyph(cp437_of("▄")), (Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (uint8_t row : glyph(cp437_of("▌"))) EXPECT_EQ(row, 0xF0);
  for (uint8_t row : glyph(cp437_of("▐"))) EXPECT_EQ(row, 0x0F);
  // Shades: a quarter, a half and three quarters lit, on every row, in a
  // pattern that tiles across cells without a seam.
  const std::pair<const char*, int> shades[] = {{"░", 32}, {"▒", 64}, {"▓", 96}};
  for (auto [ch, n] : shades) {
    Glyph g = glyph(cp437_of(ch));
    EXPECT_EQ(count(g), n) << ch;
    for (int y = 0; y < pc::kFont16Height; ++y) EXPECT_TRUE(g[y] != 0 && g[y] != 0xFF) << ch << " row " << y;
    for (int y = 0; y < pc::kFont16Height; ++y) {
      EXPECT_EQ(g[y] >> 4, g[y] & 15) << ch << " row " << y << ": the pattern repeats every four columns";
      EXPECT_EQ(g[y], g[y % 2]) << ch << " row " << y << ": the pattern repeats every two rows";
    }
  }
  // The halves of the integral meet.
  Glyph top = glyph(cp437_of("⌠")), bottom = glyph(cp437_of("⌡"));
  EXPECT_NE(top[pc::kFont16Height - 1], 0);
  EXPECT_EQ(top[pc::kFont16Height - 1], bottom[0]);
}

}  // namespace
