/*
 * Checks the section menu at three levels: the pure layout, key and colour functions, the screen
 * DrawSectionMenu paints, and whole runs fed with scripted keys. StartUp opens the menu itself, so
 * the script must be queued before it and must hold a key that leaves the menu. Later calls to
 * SectionMenu reuse the selection and page position kept in Viewer. Runs that end the program are
 * put in death tests.
 */
#include "viewer/core/section_menu.h"

#include <gtest/gtest.h>

#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/viewer_issue.h"
#include "pc/keyboard/key_names.h"
#include "viewer/support/window_stack.h"

namespace {

using core_test::AttrAt;
using core_test::CharAt;
using core_test::ExpectScreen;
using core_test::IssueText;
using core_test::Machine;
using core_test::SectionedIssue;
using core_test::ViewerMachine;

// The menu settings are header lines, so they are appended to Header and leave the numbering of
// the text lines alone. The style is passed as text, which lets a test give a number outside the
// usual range, such as 60.
IssueText MenuIssue(int entries, const std::string& style = "1") {
  IssueText t = SectionedIssue(entries, 3);
  t.Header += ".menu-style " + style + "\n.menu-header VELLUM fixture\n.menu-header The table of contents\n";
  return t;
}

// The parameter is the number of menu entries, which decides how many columns are drawn.
class MenuLayouts : public ::testing::TestWithParam<int> {};

TEST_P(MenuLayouts, Golden) {
  int entries = GetParam();
  ViewerMachine viewer(MenuIssue(entries).Source());
  viewer.Keys("Enter");
  StartUp();  // opens the menu, Enter shows section 1
  // Set after StartUp, since the Enter above left the selection on 1. DrawSectionMenu then paints
  // the bar on entry 2 without reading a key.
  Viewer->MenuSelection = 2;
  MenuLook look;
  DrawSectionMenu(look);
  ExpectScreen("menu_" + std::to_string(entries) + "_entries");
}

// These counts cover a short single column, a single column of 16 rows, two columns and three
// columns. The count is part of the screen's name, so a new value needs an expected screen of its
// own.
INSTANTIATE_TEST_SUITE_P(Entries, MenuLayouts, ::testing::Values(6, 16, 19, 33));

// Rows of the first and last titles of each column.
TEST(MenuLayout, ColumnsAndRows) {
  // C1 is the last entry of the first column and C2Last the last of the second. Uneven counts fill
  // the earlier columns first: 34 entries split into 12, 11 and 11, so C1 is 12, C2Last is 23, and
  // entry 12 stands one row below entries 23 and 34.
  struct Case {
    int entries, columns;
    std::vector<std::pair<int, int>> entryRows;  // (entry, row)
    int c1, c2last;
  } cases[] = {
      {6, 1, {{1, 11}, {6, 16}}, 6, 6},
      {16, 1, {{1, 8}, {16, 23}}, 16, 16},
      {19, 2, {{1, 10}, {10, 19}, {11, 10}, {19, 18}}, 10, 19},
      {32, 2, {{1, 8}, {16, 23}, {17, 8}, {32, 23}}, 16, 32},
      {33, 3, {{1, 10}, {11, 20}, {12, 10}, {22, 20}, {23, 10}, {33, 20}}, 11, 22},
      {34, 3, {{1, 9}, {12, 20}, {13, 9}, {23, 19}, {24, 9}, {34, 19}}, 12, 23},
  };
  for (const Case& c : cases) {
    MenuLayout l = ComputeMenuLayout(static_cast<uint8_t>(c.entries), 20);
    EXPECT_EQ(l.Columns, c.columns) << c.entries;
    EXPECT_EQ(l.C1, c.c1) << c.entries;
    // With one or two columns C2Last is not checked; the c2last values in those rows of the table
    // have no effect.
    if (c.columns == 3) {
      EXPECT_EQ(l.C2Last, c.c2last) << c.entries;
    }
    for (auto [entry, row] : c.entryRows) {
      uint8_t column, r;
      MenuEntryPosition(l, static_cast<uint8_t>(entry), column, r);
      EXPECT_EQ(r, row) << c.entries << " entries, entry " << entry;
    }
  }
}

// Up and Down wrap through the whole list, Left and Right wrap round the columns, and a single
// column ignores Left and Right. A target past the end of the list is held at the last entry: with
// 19 entries, 10 is the tenth of its column, the second column has nine, so Right gives 19. An
// unknown key leaves the selection unchanged.
TEST(MenuLayout, KeysMoveBetweenColumns) {
  struct Case {
    int entries, from;
    const char* key;
    int to;
  } cases[] = {
      {6, 1, "Up", 6},      {6, 6, "Down", 1},    {6, 3, "Left", 3},    {6, 3, "Right", 3},
      {6, 4, "Home", 1},    {6, 2, "End", 6},     {19, 10, "Right", 19}, {19, 10, "Left", 19},
      {19, 3, "Right", 13}, {19, 13, "Left", 3},  {33, 2, "Right", 13}, {33, 13, "Right", 24},
      {33, 24, "Right", 2}, {33, 2, "Left", 24},  {33, 24, "Left", 13}, {33, 13, "Left", 2},
      {34, 12, "Right", 24}, {34, 23, "Right", 34}, {34, 12, "Left", 34}, {6, 3, "x", 3},
  };
  for (const Case& c : cases) {
    pc::PcKey key;
    ASSERT_TRUE(pc::key_from_name(c.key, key));
    // A key without a character is known by its scan code. Both kinds share one byte, so the last
    // argument of MenuKeyTarget has to say which kind the code is.
    uint8_t code = key.ch ? key.ch : key.scan;
    MenuLayout l = ComputeMenuLayout(static_cast<uint8_t>(c.entries), 10);
    EXPECT_EQ(MenuKeyTarget(l, static_cast<uint8_t>(c.entries), static_cast<uint8_t>(c.from), code, key.ch == 0),
              c.to)
        << c.entries << " entries: " << c.key << " from " << c.from;
  }
}

// The right shading mirrors the left in style 1: the left runs from 0xB0 up to 0xDB, the right
// from 0xDB down to 0xB0. Styles 37 and 50 use one shade throughout the cells checked. The second
// argument is false for a monochrome display, where style 37 gives 0x0F and 0x70 in place of its
// own colours.
TEST(MenuLook, StylesPickShadingAndColours) {
  MenuLook one = MenuLookFor(1, true);
  EXPECT_EQ(one.MenuColour, 0x1F);
  EXPECT_EQ(one.BarColour, 0x30);
  EXPECT_EQ(one.LeftShade[0], 0xB0);
  EXPECT_EQ(one.LeftShade[11], 0xB1);
  EXPECT_EQ(one.LeftShade[19], 0xDB);
  EXPECT_EQ(one.RightShade[0], 0xDB);
  EXPECT_EQ(one.RightShade[18], 0xB0);
  MenuLook seven = MenuLookFor(37, true);
  EXPECT_EQ(seven.MenuColour, 0x02);
  EXPECT_EQ(seven.BarColour, 0x20);
  EXPECT_EQ(seven.LeftShade[0], 0xB2);
  EXPECT_EQ(seven.RightShade[18], 0xB2);
  MenuLook ten = MenuLookFor(50, true);
  EXPECT_EQ(ten.MenuColour, 0x9F);
  EXPECT_EQ(ten.BarColour, 0xF0);
  EXPECT_EQ(ten.LeftShade[5], 0xDB);
  MenuLook mono = MenuLookFor(37, false);
  EXPECT_EQ(mono.MenuColour, 0x0F);
  EXPECT_EQ(mono.BarColour, 0x70);
}

TEST(SectionMenu, StyleAboveFiftyActsAsOneOnColourDisplays) {
  ViewerMachine viewer(MenuIssue(6, "60").Source());
  viewer.Keys("Esc");
  StartUp();
  EXPECT_EQ(MenuStyle(), 1);
  MenuLook look;
  DrawSectionMenu(look);
  // The same menu colour that MenuLookFor gives for style 1, so the fallback reaches the screen
  // and not just MenuStyle.
  EXPECT_EQ(AttrAt(2, 2), 0x1F);
  EXPECT_EQ(CharAt(1, 1), 0xB0);  // style 1: light to dark shading
}

TEST(SectionMenu, MonochromeKeepsTheStyleAndUsesItsColours) {
  ViewerMachine viewer(MenuIssue(6, "60").Source(), Machine(pc::Adapter::Mono));
  viewer.Keys("Esc");
  StartUp();
  EXPECT_EQ(MenuStyle(), 60);
  // Entry 1 carries the bar, so its cell must show 0x70 while entry 2 shows the plain menu colour
  // 0x0F.
  Viewer->MenuSelection = 1;
  MenuLook look;
  MenuLayout l = DrawSectionMenu(look);
  uint8_t column, row;
  MenuEntryPosition(l, 1, column, row);
  EXPECT_EQ(AttrAt(column, row), 0x70);
  MenuEntryPosition(l, 2, column, row);
  EXPECT_EQ(AttrAt(column, row), 0x0F);
  EXPECT_EQ(CharAt(1, 1), 0xDB);  // style 60: solid shading
}

// Two Downs take the bar from 1 to 3. Three Ups then go 2, 1 and round to 6; Esc keeps that
// selection although the page stays in section 3, which is why a lone Enter afterwards shows
// section 6.
TEST(SectionMenu, EnterShowsTheSectionEscKeepsThePlace) {
  ViewerMachine viewer(MenuIssue(6).Source());
  viewer.Keys("Down Down Enter");
  StartUp();
  EXPECT_EQ(Viewer->MenuSelection, 3);
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(3));
  EXPECT_EQ(Viewer->TopOffset, SectionStart(3) - 1);
  EXPECT_EQ(pc::text_row(2), "        Text of section 3, line 1");
  Viewer->HorizontalOffset = 3;
  viewer.Keys("Up Up Up Esc");
  SectionMenu();
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(3));  // Esc: the page as it was
  EXPECT_EQ(Viewer->HorizontalOffset, 3);
  EXPECT_EQ(Viewer->MenuSelection, 6);
  EXPECT_EQ(pc::text_row(25).substr(0, 4), " L: ");  // bars redrawn
  // The menu opens again on the entry chosen last.
  viewer.Keys("Enter");
  SectionMenu();
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(6));
}

TEST(SectionMenu, QEndsTheProgram) {
  // The machine is built inside the statement because a death test runs it in a child process, and
  // the exit must not end the test program.
  EXPECT_EXIT(
      {
        ViewerMachine viewer(MenuIssue(6).Source());
        viewer.Keys("q");
        StartUp();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SectionMenu, TheWheelMovesTheBarAndAClickChooses) {
  ViewerMachine viewer(MenuIssue(19).Source());
  viewer.Keys("Esc");
  StartUp();
  const int width = MenuTitleWidth();
  MenuLayout layout = ComputeMenuLayout(19, static_cast<uint8_t>(width));
  uint8_t column, row;
  MenuEntryPosition(layout, 12, column, row);  // in the second column
  // The trailing blank separates keys in the script, so several clicks can be joined with +.
  auto click = [](int c, int r) { return "Click:" + std::to_string(c) + "," + std::to_string(r) + " "; };
  struct Case {
    std::string keys;
    int selection;  // afterwards
    int line;       // CurrentLine afterwards
  } cases[] = {
      {"WheelDown WheelDown Enter", 3, SectionStart(3)},
      {"WheelUp Enter", 19, SectionStart(19)},  // as Up: from the first to the last
      {click(column, row), 12, SectionStart(12)},
      {click(column + width - 1, row), 12, SectionStart(12)},
      // Beside the title, on the header, on the frame: nothing.
      {click(column + width, row) + click(40, 2) + click(1, 12) + "Esc", 1, 1},
  };
  for (const Case& c : cases) {
    // One viewer serves all the cases, so the selection and position left by the case before are
    // reset first.
    Viewer->MenuSelection = 1;
    Viewer->CurrentLine = 1;
    Viewer->TopOffset = 0;
    viewer.Keys(c.keys);
    SectionMenu();
    EXPECT_EQ(Viewer->MenuSelection, c.selection) << c.keys;
    EXPECT_EQ(Viewer->CurrentLine, c.line) << c.keys;
    // An empty queue shows where the menu closed: a hit closes it at once, while the misses leave
    // it open until the Esc is read.
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << c.keys;
  }
}

TEST(SectionMenu, CtrlCQuitsAtOnceWithStatus130) {
  EXPECT_EXIT(
      {
        ViewerMachine viewer(MenuIssue(6).Source());
        viewer.Keys("Down C-c");
        StartUp();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "");
}

// F1, ? and H open the help over the menu, the first screen a reader sees;
// any key closes it, and the bar is where it was.
TEST(SectionMenu, TheHelpKeysOpenTheHelpOverIt) {
  for (const char* key : {"F1", "?", "H", "h"}) {
    ViewerMachine viewer(MenuIssue(6).Source());
    // Registered before StartUp, because the help is opened and closed again within that call and
    // is gone from the screen afterwards.
    core_test::TextSpotter& help = core_test::SpotText("Keys of the reader");
    // Down moves the bar to 2, the help key opens the help, Up is used up in closing it, and Enter
    // chooses 2. If Up also reached the menu, the selection would be 1.
    viewer.Keys(std::string("Down ") + key + " Up Enter");
    StartUp();
    EXPECT_TRUE(help.Seen) << key;
    EXPECT_EQ(Viewer->MenuSelection, 2) << key << ": the key that closed the help moved the bar";
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << key;
    EXPECT_EQ(WindowStack->WindowCount, 0) << key;
  }
}

// The added section makes 34 entries, still three columns, and End goes to it as the last one.
// Titles 1 and 34 must have the same length, so the columns stay aligned.
TEST(SectionMenu, ThreeColumnsCutLongTitles) {
  IssueText t = MenuIssue(33);
  t.Section("A section title that is far too long").Numbered(2);
  ViewerMachine viewer(t.Source());
  viewer.Keys("End Enter");
  StartUp();
  EXPECT_EQ(MenuTitle(34).Length, kThreeColumnTitleWidth);
  EXPECT_EQ(MenuTitle(1).Length, kThreeColumnTitleWidth);
  std::string bar = pc::text_row(1);
  // The top bar shows the title cut as well, here after 22 characters.
  EXPECT_NE(bar.find("§-A section title that i "), std::string::npos) << bar;
}

}  // namespace
