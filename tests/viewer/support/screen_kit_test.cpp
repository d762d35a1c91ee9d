/*
 * Checks the text-screen output routines and the blink switch by running them on a fresh headless
 * machine and reading the result back. A test that draws first builds a SupportMachine, which
 * starts the support units, and the routines then write to that machine's text memory. CharAt and
 * AttrAt read single cells from it, text_row gives a row as UTF-8 text without trailing blanks,
 * and ScreenCopy tells whether an operation changed anything. Coordinates are 1-based and
 * rectangles include both corners. Tests that depend on the adapter build a new machine for each
 * table row.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/machine.h"
#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"
#include "tests/viewer/support/support_fixture.h"
#include "viewer/support/blink_switch.h"
#include "viewer/support/cell_access.h"
#include "viewer/support/screen_kit.h"

namespace {

using support_test::AdapterSettings;
using support_test::AttrAt;
using support_test::CharAt;
using support_test::SupportMachine;

// Takes a string rather than a char because a box-drawing character is several bytes long in
// UTF-8.
std::string Repeat(const std::string& piece, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += piece;
  return s;
}

// The background is shifted up four bits and joined with the foreground. For {3, 17} that is 17 *
// 16 + 3 = 275 = 0x113, of which the low byte 0x13 remains.
TEST(ScreenKit, MakeAttrMasksNeitherColour) {
  struct Case {
    uint8_t fg, bg, attr;
  } cases[] = {
      {15, 1, 0x1F}, {0, 7, 0x70}, {14, 0, 0x0E},
      {16, 0, 0x10},   // a foreground above 15 reaches into the background bits
      {1, 8, 0x81},    // a background of 8 sets bit 7
      {3, 17, 0x13},   // truncated to 8 bits
  };
  for (const Case& c : cases) EXPECT_EQ(MakeAttr(c.fg, c.bg), c.attr) << int(c.fg) << "," << int(c.bg);
}

// The two functions take their arguments in opposite order and differ above 80: RepeatChar then
// returns a single character, while FillString keeps the full count up to 255.
TEST(ScreenKit, RepeatCharAndFillString) {
  struct Case {
    uint8_t count;
    int repeatLength, fillLength;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {80, 80, 80}, {81, 1, 81}, {255, 1, 255}};
  for (const Case& c : cases) {
    ShortString r = RepeatChar(c.count, '-');
    ShortString f = FillString('-', c.count);
    EXPECT_EQ(r.Length, c.repeatLength) << int(c.count);
    EXPECT_EQ(f.Length, c.fillLength) << int(c.count);
    for (int i = 0; i < r.Length; ++i) EXPECT_EQ(r[i], '-');
    for (int i = 0; i < f.Length; ++i) EXPECT_EQ(f[i], '-');
  }
}

TEST(ScreenKit, PutTextRunsOnIntoTheNextRow) {
  SupportMachine m;
  // From column 78 "abc" takes columns 78 to 80, and "de" lands in columns 1 and 2 of the next
  // row. Column 3 there must keep the blank screen's 0x07.
  PutText(78, 3, 0x1E, Str("abcde"));
  EXPECT_EQ(pc::text_row(3), Repeat(" ", 77) + "abc");
  EXPECT_EQ(pc::text_row(4), "de");
  EXPECT_EQ(AttrAt(78, 3), 0x1E);
  EXPECT_EQ(AttrAt(2, 4), 0x1E);
  EXPECT_EQ(AttrAt(3, 4), 0x07);
}

TEST(ScreenKit, PutCharsAndPaintRunTouchOnlyTheirHalfOfTheCell) {
  SupportMachine m;
  PutText(1, 2, 0x4F, Str("xxxxxx"));
  PutChars(2, 2, Str("abc"));
  EXPECT_EQ(pc::text_row(2), "xabcxx");
  for (int x = 1; x <= 6; ++x) EXPECT_EQ(AttrAt(x, 2), 0x4F);

  // The last argument is a cell count, so two cells from column 3 are painted, and columns 2 and 5
  // guard the two ends.
  PaintRun(3, 2, 0x70, 2);
  EXPECT_EQ(pc::text_row(2), "xabcxx");
  EXPECT_EQ(AttrAt(2, 2), 0x4F);
  EXPECT_EQ(AttrAt(3, 2), 0x70);
  EXPECT_EQ(AttrAt(4, 2), 0x70);
  EXPECT_EQ(AttrAt(5, 2), 0x4F);

  support_test::ScreenCopy before;
  // A count of zero must paint nothing, not even the starting cell.
  PaintRun(1, 2, 0x12, 0);
  EXPECT_TRUE(before.Same());

  // Colour 14 on 1 gives 0x1E. Columns 1 and 5 lie just outside the area and stay as they were.
  PaintArea(2, 5, 4, 6, 14, 1);
  EXPECT_EQ(AttrAt(1, 5), 0x07);
  EXPECT_EQ(AttrAt(2, 5), 0x1E);
  EXPECT_EQ(AttrAt(4, 6), 0x1E);
  EXPECT_EQ(AttrAt(5, 6), 0x07);
}

TEST(ScreenKit, ClearAreaLowersTheRightEdgeTo80) {
  SupportMachine m;
  support_test::PaintPattern();
  // Cells follow each other across rows, so an edge left at 95 would spill 15 cells into row 2.
  // The checks below look at the first and last of those, columns 1 and 15.
  ClearArea(1, 1, 95, 1, 7, 0);
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(CharAt(x, 1), ' ');
    EXPECT_EQ(AttrAt(x, 1), 0x07);
  }
  EXPECT_EQ(CharAt(1, 2), 'A' + 80 % 26);  // row 2 untouched
  EXPECT_EQ(AttrAt(15, 2), (80 + 14) % 127 + 1);

  support_test::ScreenCopy before;
  ClearArea(1, 5, 10, 4, 7, 0);  // Y1 > Y2: nothing
  EXPECT_TRUE(before.Same());
}

TEST(ScreenKit, DrawFrameDoubleLineOnTheWholeScreen) {
  SupportMachine m;
  // Written before the frame, so that the row 12 check shows DrawFrame leaving the interior
  // characters alone.
  PutText(40, 12, 0x07, Str("inside"));
  DrawFrame(1, 1, 80, 25, 14, 1, FrameDouble);
  EXPECT_EQ(pc::text_row(1), "╔" + Repeat("═", 78) + "╗");
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(CharAt(1, y), 0xBA);
    EXPECT_EQ(CharAt(80, y), 0xBA);
    EXPECT_EQ(AttrAt(1, y), 0x1E);
    EXPECT_EQ(AttrAt(80, y), 0x1E);
    EXPECT_EQ(AttrAt(2, y), 0x07);  // the inside is not touched
  }
  EXPECT_EQ(pc::text_row(25), "╚" + Repeat("═", 78) + "╝");
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(AttrAt(x, 1), 0x1E);
    EXPECT_EQ(AttrAt(x, 25), 0x1E);
  }
  EXPECT_EQ(pc::text_row(12), "║" + Repeat(" ", 38) + "inside" + Repeat(" ", 34) + "║");
}

// A 4 by 3 frame is small enough to compare whole, yet keeps two inner cells. The blank frame
// reads as empty rows because text_row drops trailing blanks. For 0x141 the low byte is 0x41, so
// 'A' draws every edge and corner.
TEST(ScreenKit, FrameKindsAndOtherValues) {
  struct Case {
    uint16_t kind;
    const char* top;
    const char* middle;
    const char* bottom;
  } cases[] = {
      {FrameBlank, "", "", ""},
      {FrameSingle, "┌──┐", "│  │", "└──┘"},
      {FrameDouble, "╔══╗", "║  ║", "╚══╝"},
      {FrameSingleAcrossDoubleDown, "╓──╖", "║  ║", "╙──╜"},
      {FrameDoubleAcrossSingleDown, "╒══╕", "│  │", "╘══╛"},
      {177, "▒▒▒▒", "▒  ▒", "▒▒▒▒"},
      {0x141, "AAAA", "A  A", "AAAA"},  // the low byte of any other value
  };
  for (const Case& c : cases) {
    SupportMachine m;
    DrawFrame(1, 1, 4, 3, 7, 0, c.kind);
    EXPECT_EQ(pc::text_row(1), c.top) << c.kind;
    EXPECT_EQ(pc::text_row(2), c.middle) << c.kind;
    EXPECT_EQ(pc::text_row(3), c.bottom) << c.kind;
  }
}

TEST(ScreenKit, FramedAreaPutsTheSidesOneColumnInside) {
  SupportMachine m;
  support_test::PaintPattern();
  support_test::ScreenCopy before;
  // Unlike DrawFrame, this fills the whole rectangle. Columns 8 and 72 are painted but stay blank,
  // and the sides stand in columns 9 and 71.
  FramedArea(8, 6, 72, 20, 15, 1, FrameSingle);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      if (x >= 8 && x <= 72 && y >= 6 && y <= 20) continue;
      // A cell takes two bytes, character then attribute, and a row takes 80 cells. ASSERT stops
      // at the first stray cell instead of reporting one failure per cell.
      int i = ((y - 1) * 80 + x - 1) * 2;
      ASSERT_EQ(CharAt(x, y), before.Bytes[i]) << x << "," << y;
      ASSERT_EQ(AttrAt(x, y), before.Bytes[i + 1]) << x << "," << y;
    }
  for (int y = 6; y <= 20; ++y) {
    EXPECT_EQ(CharAt(8, y), ' ');
    EXPECT_EQ(CharAt(72, y), ' ');
    for (int x = 8; x <= 72; ++x) EXPECT_EQ(AttrAt(x, y), 0x1F);
  }
  EXPECT_EQ(CharAt(9, 6), 0xDA);
  EXPECT_EQ(CharAt(71, 6), 0xBF);
  EXPECT_EQ(CharAt(9, 13), 0xB3);
  EXPECT_EQ(CharAt(71, 13), 0xB3);
  EXPECT_EQ(CharAt(10, 13), ' ');
  EXPECT_EQ(CharAt(9, 20), 0xC0);
  EXPECT_EQ(CharAt(71, 20), 0xD9);
  EXPECT_EQ(CharAt(40, 20), 0xC4);
}

// The start column is X1 plus half the spare width, rounded down. Nine characters in 1..80 leave
// 71 spare, so the text starts at 1 + 35 = 36; four in 11..20 leave 6 and start at 14.
TEST(ScreenKit, PutCentredColumns) {
  struct Case {
    int x1, x2, length, column, written;
  } cases[] = {
      {1, 80, 10, 36, 10}, {1, 80, 9, 36, 9},    // an odd spare column goes right
      {1, 80, 80, 1, 80},  {1, 80, 100, 1, 80},  // cut to 80
      {11, 20, 4, 14, 4},  {11, 20, 12, 11, 12}, // longer than the span: from X1, not shortened
  };
  for (const Case& c : cases) {
    SupportMachine m;
    ShortString s;
    for (int i = 0; i < c.length; ++i) Append(s, static_cast<uint8_t>('a' + i % 26));
    PutCentred(static_cast<uint8_t>(c.x1), static_cast<uint8_t>(c.x2), 10, 14, 0, s);
    int first = 0, count = 0;
    // Three rows are scanned so that text running past column 80 is counted too. On a fresh screen
    // the attribute 0x0E marks the cells PutCentred wrote.
    for (int i = 0; i < 80 * 3; ++i) {
      int x = i % 80 + 1, y = 10 + i / 80;
      if (AttrAt(x, y) == 0x0E) {
        if (!count) first = x;
        ++count;
      }
    }
    EXPECT_EQ(first, c.column) << c.length << " in " << c.x1 << ".." << c.x2;
    EXPECT_EQ(count, c.written) << c.length;
    EXPECT_EQ(CharAt(c.column, 10), 'a');
  }
}

TEST(ScreenKit, DetectScreenPerAdapter) {
  struct Case {
    pc::Adapter adapter;
    uint16_t segment;
    bool snowCheck, colour, egaOrVga;
    uint8_t mode;
  } cases[] = {
      {pc::Adapter::Vga, 0xB800, false, true, true, 3},
      {pc::Adapter::Ega, 0xB800, false, true, true, 3},
      {pc::Adapter::Cga, 0xB800, true, true, false, 3},
      {pc::Adapter::Mono, 0xB000, false, false, false, 7},
  };
  for (const Case& c : cases) {
    // The adapter has to be in the settings here, because the support units start inside this
    // constructor and the values below are read straight afterwards.
    SupportMachine m(AdapterSettings(c.adapter));
    EXPECT_EQ(Kit->ScreenSeg, c.segment);
    EXPECT_EQ(Kit->SnowCheck, c.snowCheck);
    EXPECT_EQ(IsColourScreen(), c.colour);
    EXPECT_EQ(HasEgaOrVga(), c.egaOrVga);
    EXPECT_EQ(VideoMode(), c.mode);
    // Output lands in the memory that answers at the segment.
    PutText(1, 1, 0x70, Str("seg"));
    EXPECT_EQ(pc::text_memory(c.segment)[0], 's');
    EXPECT_EQ(pc::text_row(1), "seg");
  }
}

// The snow check waits on the status port before every cell and still ends;
// without it (EGA/VGA, and the monochrome screen) the port is never read.
TEST(ScreenKit, RetraceWaitOnlyOnCga) {
  struct Case {
    pc::Adapter adapter;
    bool waits;
  } cases[] = {{pc::Adapter::Cga, true}, {pc::Adapter::Vga, false}, {pc::Adapter::Mono, false}};
  for (const Case& c : cases) {
    SupportMachine m(AdapterSettings(c.adapter));
    // The counter is compared with this starting value, so port reads made during start-up do not
    // count.
    uint64_t before = pc::machine().video.cga_status_reads;
    FramedArea(1, 1, 80, 25, 14, 1, FrameDouble);
    PutChars(1, 2, Str("chars"));
    // 200 cells from the start of row 3 run through row 4 and halfway into row 5, which is why
    // column 40 of row 4 is checked below.
    PaintRun(1, 3, 0x4E, 200);
    uint64_t reads = pc::machine().video.cga_status_reads - before;
    if (c.waits)
      EXPECT_GE(reads, 80u * 25 + 5 + 200);  // at least one read per cell access
    else
      EXPECT_EQ(reads, 0u);
    EXPECT_EQ(CharAt(2, 1), 0xC9);
    EXPECT_EQ(CharAt(79, 25), 0xBC);
    EXPECT_EQ(CharAt(5, 2), 's');
    EXPECT_EQ(AttrAt(5, 2), 0x1E);
    EXPECT_EQ(AttrAt(40, 4), 0x4E);
  }
}

TEST(ScreenKit, CellsPastTheTextMemoryAreDropped) {
  SupportMachine m;
  support_test::ScreenCopy before;
  // Row 220 starts at byte 219 * 160 = 35040, and row 206 below at 32800. Such writes must neither
  // wrap round to the visible screen nor change any other byte of text memory.
  PutText(1, 220, 0x1F, Str("far below the screen"));
  PaintRun(1, 206, 0x1F, 100);
  EXPECT_TRUE(before.Same());
}

// The class passed in decides what happens, not the adapter fitted: the last row passes 0 on a VGA
// and nothing switches. The two CGA port values differ only in bit 0x20.
TEST(BlinkSwitch, PerAdapterClass) {
  struct Case {
    pc::Adapter adapter;
    uint8_t adapterClass;
    bool switches;
    int modeControlOff, modeControlOn;  // port 3D8h afterwards, -1 when not a CGA
  } cases[] = {
      {pc::Adapter::Vga, AdapterEgaVga, true, -1, -1},
      {pc::Adapter::Ega, AdapterEgaVga, true, -1, -1},
      {pc::Adapter::Cga, AdapterCga, true, 0x09, 0x29},
      {pc::Adapter::Mono, AdapterMono, false, -1, -1},
      {pc::Adapter::Vga, 0, false, -1, -1},
  };
  for (const Case& c : cases) {
    SupportMachine m(AdapterSettings(c.adapter));
    // Blinking has to be on at first, or the check after BlinkOff would prove nothing.
    ASSERT_TRUE(pc::machine().video.blink);
    BlinkOff(c.adapterClass);
    EXPECT_EQ(pc::machine().video.blink, !c.switches) << int(c.adapterClass);
    if (c.modeControlOff >= 0) {
      EXPECT_EQ(pc::machine().video.cga_mode_control, c.modeControlOff);
    }
    BlinkOn(c.adapterClass);
    EXPECT_TRUE(pc::machine().video.blink);
    if (c.modeControlOn >= 0) {
      EXPECT_EQ(pc::machine().video.cga_mode_control, c.modeControlOn);
    }
  }
}

}  // namespace
