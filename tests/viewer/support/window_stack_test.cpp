/*
 * Checks the cursor routines, the saving and restoring of cells, and the stack of windows built on
 * them, each on a fresh headless machine. OpenWindow keeps what it covers and the cursor's state,
 * and CloseWindow puts both back, last opened first. The tests therefore compare snapshots of the
 * screen, cursor and heap taken before opening with those after closing. The stack has a fixed
 * limit, and running out of heap ends the program instead of returning false.
 */
#include <gtest/gtest.h>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/text/text_snapshot.h"
#include "tests/viewer/support/support_fixture.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

using support_test::AdapterSettings;
using support_test::AttrAt;
using support_test::CharAt;
using support_test::ScreenCopy;
using support_test::SupportMachine;

// Position and shape together; the defaulted comparison covers all four fields, so one EXPECT_EQ
// detects a change in any of them.
struct CursorState {
  uint8_t column, row, first, last;
  bool operator==(const CursorState&) const = default;
};

CursorState Cursor() {
  CursorState c;
  GetCursor(c.column, c.row, c.first, c.last);
  return c;
}

TEST(WindowStack, StartsEmptyWithTheNormalCursorOfTheScreen) {
  struct Case {
    pc::Adapter adapter;
    uint8_t top, bottom;
  } cases[] = {{pc::Adapter::Vga, 6, 7}, {pc::Adapter::Cga, 6, 7}, {pc::Adapter::Mono, 12, 13}};
  for (const Case& c : cases) {
    SupportMachine m(AdapterSettings(c.adapter));
    EXPECT_EQ(WindowStack->WindowCount, 0);
    EXPECT_EQ(WindowStack->NormalCursorTop, c.top);
    // Hidden first, so that CursorNormal has to set the shape itself rather than find it already
    // there.
    CursorHidden();
    EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Hidden);
    CursorNormal();
    CursorState now = Cursor();
    EXPECT_EQ(now.first, c.top);
    EXPECT_EQ(now.last, c.bottom);
    EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Underline);
  }
}

TEST(WindowStack, CursorThroughBiosAndConsole) {
  SupportMachine m;
  PlaceCursor(17, 9);
  EXPECT_EQ(Cursor().column, 17);
  EXPECT_EQ(Cursor().row, 9);
  EXPECT_EQ(CursorCol(), 17);
  EXPECT_EQ(CursorRow(), 9);
  SetCursorLines(0x23, 0x1C);  // GetCursor keeps the low four bits
  EXPECT_EQ(Cursor().first, 3);
  EXPECT_EQ(Cursor().last, 12);

  pc::crt::window(11, 5, 60, 20);  // the console's coordinates are window-relative
  // With the window's corner at (11, 5), position (3, 2) is screen column 11 + 3 - 1 = 13 and row
  // 5 + 2 - 1 = 6. CursorCol and CursorRow report the relative pair, GetCursor the absolute one.
  CursorTo(3, 2);
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(Cursor().column, 13);
  EXPECT_EQ(Cursor().row, 6);
}

TEST(WindowStack, SaveAndRestoreCellsRowByRow) {
  SupportMachine m;
  support_test::PaintPattern();
  // Three rows of two cells at two bytes each. The saved cells are packed without gaps, so the
  // index below steps by the area's width, not by 80.
  uint8_t buffer[3 * 2 * 2];
  SaveCells(79, 4, 80, 6, buffer);
  for (int y = 4; y <= 6; ++y)
    for (int x = 79; x <= 80; ++x) {
      int i = ((y - 4) * 2 + (x - 79)) * 2;
      EXPECT_EQ(buffer[i], CharAt(x, y));
      EXPECT_EQ(buffer[i + 1], AttrAt(x, y));
    }
  ScreenCopy before;
  // Wiping the screen makes the restored block stand out: cells outside it must stay blank.
  ClearArea(1, 1, 80, 25, 7, 0);
  RestoreCells(79, 4, 80, 6, buffer);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      bool inside = x >= 79 && y >= 4 && y <= 6;
      int i = ((y - 1) * 80 + x - 1) * 2;
      EXPECT_EQ(CharAt(x, y), inside ? before.Bytes[i] : ' ');
      EXPECT_EQ(AttrAt(x, y), inside ? before.Bytes[i + 1] : 0x07);
    }

  uint8_t attr = 0, ch = 0;
  // The attribute comes out before the character. Cell (80, 5) lies in the restored block, so it
  // holds the pattern again.
  ReadCell(80, 5, attr, ch);
  EXPECT_EQ(ch, before.Bytes[(4 * 80 + 79) * 2]);
  EXPECT_EQ(attr, before.Bytes[(4 * 80 + 79) * 2 + 1]);
  EXPECT_EQ(ReadChar(80, 5), ch);
}

TEST(WindowStack, FillAreaPaintsThenWritesTheCharacter) {
  SupportMachine m;
  FillArea(3, 2, 6, 3, 0, 7, 0xB0);
  EXPECT_EQ(pc::text_row(2), "  ░░░░");
  EXPECT_EQ(pc::text_row(3), "  ░░░░");
  EXPECT_EQ(AttrAt(3, 2), 0x70);
  EXPECT_EQ(AttrAt(6, 3), 0x70);
  EXPECT_EQ(AttrAt(7, 3), 0x07);
  EXPECT_EQ(pc::text_row(4), "");
}

// Opening and closing nested windows leaves the screen, the cursor position
// and its shape exactly as they were at each level, and gives the heap back.
TEST(WindowStack, OpenAndCloseRestoreEverything) {
  for (pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Cga, pc::Adapter::Mono}) {
    SupportMachine m(AdapterSettings(adapter));
    support_test::PaintPattern();
    PlaceCursor(5, 7);
    SetCursorLines(2, 9);
    const uint32_t heapBefore = pc::dos::heap_free_bytes();
    const std::string screenBefore = pc::text_snapshot();
    const CursorState cursorBefore = Cursor();

    ASSERT_TRUE(OpenWindow(8, 6, 72, 20, 15, 1, FrameDouble));
    EXPECT_EQ(WindowStack->WindowCount, 1);
    EXPECT_EQ(Cursor(), cursorBefore);  // opening does not move the cursor
    EXPECT_EQ(CharAt(9, 6), 0xC9);
    EXPECT_EQ(AttrAt(8, 6), 0x1F);
    // Gives the first window a cursor of its own, which closing the second window must bring back.
    PlaceCursor(30, 10);
    CursorHidden();
    const std::string screenOne = pc::text_snapshot();
    const CursorState cursorOne = Cursor();

    ASSERT_TRUE(OpenWindow(1, 1, 80, 25, 0, 7, FrameSingle));
    PlaceCursor(1, 1);
    CursorNormal();
    CloseWindow();
    EXPECT_EQ(pc::text_snapshot(), screenOne);
    EXPECT_EQ(Cursor(), cursorOne);

    CloseWindow();
    EXPECT_EQ(WindowStack->WindowCount, 0);
    EXPECT_EQ(pc::text_snapshot(), screenBefore);
    EXPECT_EQ(Cursor(), cursorBefore);
    // Equal only if both closes freed what the opens had allocated.
    EXPECT_EQ(pc::dos::heap_free_bytes(), heapBefore);

    ScreenCopy unchanged;
    CloseWindow();  // none open: nothing happens
    EXPECT_TRUE(unchanged.Same());
    EXPECT_EQ(Cursor(), cursorBefore);
  }
}

TEST(WindowStack, AnEleventhWindowIsRefused) {
  SupportMachine m;
  // Each window is shifted one cell down and right from the last, with its number as background,
  // so the stack is full of overlapping areas.
  for (int i = 0; i < MaxWindows; ++i) ASSERT_TRUE(OpenWindow(1 + i, 1 + i, 40 + i, 10 + i, 7, i, FrameSingle));
  ScreenCopy full;
  const uint32_t heap = pc::dos::heap_free_bytes();
  // The refusal must come before any drawing or allocation, as the unchanged screen and heap show.
  EXPECT_FALSE(OpenWindow(1, 1, 80, 25, 15, 4, FrameDouble));
  EXPECT_EQ(WindowStack->WindowCount, MaxWindows);
  EXPECT_TRUE(full.Same());
  EXPECT_EQ(pc::dos::heap_free_bytes(), heap);
  for (int i = 0; i < MaxWindows; ++i) CloseWindow();
  EXPECT_EQ(WindowStack->WindowCount, 0);
  EXPECT_EQ(pc::text_row(1), "");
}

TEST(WindowStackDeathTest, NoMemoryForTheCellsEndsTheProgramWithAMessage) {
  // This style runs the test program afresh for the death test instead of only forking it.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The loop takes 1024-byte blocks until none is left, too little for the 80 * 25 * 2 = 4000
  // bytes of a full screen. Unlike a full stack, this ends the program with code 1.
  EXPECT_EXIT(
      {
        SupportMachine m;
        while (pc::dos::heap_alloc(1024)) {
        }
        OpenWindow(1, 1, 80, 25, 7, 0, FrameSingle);
      },
      testing::ExitedWithCode(1), "Not enough memory");
}

}  // namespace
