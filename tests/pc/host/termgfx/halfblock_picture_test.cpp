#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/host/termgfx/halfblock_picture.h"

namespace {

TEST(HalfBlocks, PictureKeepsFourToThreeAndFitsTheTerminal) {
  struct Case {
    int columns, rows, want_columns, want_rows;
  } cases[] = {
      {80, 24, 64, 24},    // rows limit: 24 rows are 48 pixel rows, 64 columns wide
      {80, 50, 80, 30},    // columns limit
      {320, 100, 267, 100},
      {8, 3, 8, 3},
  };
  for (const Case& c : cases) {
    pc::HalfBlockLayout l = pc::fit_half_blocks(c.columns, c.rows);
    EXPECT_EQ(l.columns, c.want_columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(l.rows, c.want_rows) << c.columns << "x" << c.rows;
    EXPECT_LE(l.left + l.columns, c.columns);
    EXPECT_LE(l.top + l.rows, c.rows);
    EXPECT_EQ(l.left, (c.columns - l.columns) / 2);
  }
}

TEST(HalfBlocks, CellsAverageTheirPixelsAndOnlyChangesAreSent) {
  std::vector<uint32_t> rgb(320 * 200, 0);
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rgb[y * 320 + x] = 0xFF0000;  // lower half red
  pc::HalfBlockLayout l;  // one row of 4 cells
  l.columns = 4, l.rows = 1, l.left = 2, l.top = 0;
  std::vector<pc::HalfBlockCell> cells;
  pc::scale_to_cells(rgb.data(), l, cells);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].top, 0u);
  EXPECT_EQ(cells[0].bottom, 0xFF0000u);

  std::string out;
  pc::diff_cells(l, {}, cells, false, out);
  EXPECT_NE(out.find("\x1b[38;2;0;0;0;48;2;255;0;0m"), std::string::npos) << out;
  EXPECT_EQ(out.find("38;2", out.find("38;2") + 1), std::string::npos);  // the colours are set once
  size_t blocks = 0;
  for (size_t at = out.find("\xe2\x96\x80"); at != std::string::npos; at = out.find("\xe2\x96\x80", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 4u);

  std::vector<pc::HalfBlockCell> changed = cells;
  changed[2].top = 0x00FF00;
  out.clear();
  pc::diff_cells(l, cells, changed, false, out);
  EXPECT_EQ(out.rfind("\x1b[", 0), 0u);
  EXPECT_NE(out.find(";" + std::to_string(l.left + 3) + "H"), std::string::npos) << out;  // cursor to cell 3
  EXPECT_NE(out.find("38;2;0;255;0"), std::string::npos);
  out.clear();
  pc::diff_cells(l, cells, cells, false, out);
  EXPECT_TRUE(out.empty());

  out.clear();
  pc::diff_cells(l, {}, cells, true, out);
  EXPECT_NE(out.find("48;5;196"), std::string::npos) << out;  // red in the 256-colour cube
}

}  // namespace

namespace {

// On a 256-colour terminal two colours that show as the same palette entry
// are the same: a change that the terminal could not show sends nothing,
// and a visible one sends palette SGR.
TEST(HalfBlocks, ColoursThatLookTheSameOn256ColoursSendNothing) {
  pc::HalfBlockLayout l;
  l.columns = 2, l.rows = 1;
  std::vector<pc::HalfBlockCell> shown = {{0xFF0000, 0x000000}, {0x00FF00, 0x0000FF}};
  std::vector<pc::HalfBlockCell> slightly = {{0xFE0101, 0x010000}, {0x01FE00, 0x0101FE}};
  pc::quantize_to_256(shown);
  pc::quantize_to_256(slightly);
  std::string out;
  pc::diff_cells(l, shown, slightly, true, out);
  EXPECT_TRUE(out.empty()) << out;

  std::vector<pc::HalfBlockCell> changed = {{0x0000FF, 0x000000}, {0x00FF00, 0x0000FF}};
  pc::quantize_to_256(changed);
  pc::diff_cells(l, shown, changed, true, out);
  EXPECT_NE(out.find("38;5;21"), std::string::npos) << out;  // blue in the cube
  EXPECT_EQ(out.find("38;2;"), std::string::npos) << out;
}

}  // namespace
