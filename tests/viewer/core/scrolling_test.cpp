/*
 * Drives the viewer's moves by direct calls on a simulated machine and checks the offsets they
 * leave in the shared Viewer state. The vertical tests call StartUp first, then compare the drawn
 * rows with those offsets. The section tests skip StartUp and set the line fields by hand, so the
 * bounds depend only on the section table and those fields.
 */
#include "viewer/core/scrolling.h"

#include <gtest/gtest.h>

#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/bars.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/page_display.h"

namespace {

using core_test::IssueText;
using core_test::Machine;
using core_test::ViewerMachine;

// The two fields must move together: TopOffset counts the lines above the text area from 0,
// CurrentLine numbers the top line from 1. A move that updates just one of them fails here.
void ExpectTop(int top) {
  EXPECT_EQ(Viewer->TopOffset, top);
  EXPECT_EQ(Viewer->CurrentLine, top + 1);
}

// The vertical moves at the edges of the issue, on 25 and 50 rows.
TEST(Scrolling, PageMovesAtTheEdges) {
  // R in the texts is rows, the whole screen with its two bars, so 25 rows show 23 lines and a
  // page step of 22 keeps one old line in view. With 100 lines GoToEnd gives 100 - 23 = 77.
  // PageDown from 70 moves because 71 + 22 = 93 is below 100; from 77 it stays because 78 + 22 =
  // 100 is not.
  struct Case {
    int rows, lines, startTop;
    void (*move)();
    int expectedTop;
    const char* what;
  } cases[] = {
      {25, 100, 0, PageDown, 22, "PageDown moves R - 3 lines"},
      {50, 100, 0, PageDown, 47, "PageDown on 50 rows"},
      {25, 100, 21, PageUp, 0, "PageUp from R - 4 goes to the start"},
      {25, 100, 22, PageUp, 0, "PageUp from R - 3 subtracts to 0"},
      {25, 100, 40, PageUp, 18, "PageUp subtracts R - 3"},
      {25, 100, 0, PageUp, 0, "PageUp at the start"},
      {25, 100, 0, GoToEnd, 77, "GoToEnd puts line N on the last text row"},
      {25, 100, 77, LineDown, 77, "LineDown with line N on screen"},
      {25, 100, 76, LineDown, 77, "LineDown"},
      {25, 100, 0, LineUp, 0, "LineUp at the start"},
      {25, 100, 70, PageDown, 92, "PageDown may leave blank rows below N"},
      {25, 100, 77, PageDown, 77, "PageDown needs CurrentLine + R - 3 < N"},
      {25, 100, 50, GoToStart, 0, "GoToStart"},
      {25, 20, 0, PageDown, 0, "a short issue: PageDown does nothing"},
      {25, 20, 0, GoToEnd, 0, "a short issue: GoToEnd does nothing"},
      {25, 23, 0, GoToEnd, 0, "exactly one page"},
      {25, 24, 0, GoToEnd, 1, "one line more than a page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerMachine viewer(IssueText().Numbered(c.lines).Source(), Machine(pc::Adapter::Vga, c.rows));
    StartUp();
    // Both fields are set before the redraw because LineDown and LineUp scroll rows already on
    // screen; stale rows would otherwise end up in row 2.
    Viewer->TopOffset = static_cast<uint16_t>(c.startTop);
    Viewer->CurrentLine = static_cast<uint16_t>(c.startTop + 1);
    RedrawPage();
    c.move();
    ExpectTop(c.expectedTop);
    // Row 2 always shows line TopOffset + 1 (or nothing beyond N).
    std::string expected = Viewer->TopOffset + 1 <= c.lines
                               ? "        Line " + std::to_string(Viewer->TopOffset + 1)
                               : "";
    EXPECT_EQ(pc::text_row(2), expected);
  }
}

// The last page after PageDown: line N and blank rows below it.
TEST(Scrolling, LastPageGolden) {
  ViewerMachine viewer(IssueText().Numbered(30).Source());
  StartUp();
  PageDown();
  ShowPosition();  // as the main loop does after the key
  ExpectTop(22);
  core_test::ExpectScreen("page_down_to_the_last_page");
  PageDown();  // line N is on screen: nothing moves
  ExpectTop(22);
  PageUp();
  ExpectTop(0);
}

// The single step stops at 186. The step of eight may pass that mark, since it is not cut to fit:
// 185 goes to 193 and then stays, while steps from 0 stop at 24 * 8 = 192. To the left the offset
// is held at 0, so 5 less 8 gives 0 and does not wrap.
TEST(Scrolling, HorizontalLimits) {
  ViewerMachine viewer(IssueText().Numbered(5).Source());
  StartUp();
  for (int i = 0; i < 300; ++i) ColumnRight();
  EXPECT_EQ(Viewer->HorizontalOffset, 186);
  Viewer->HorizontalOffset = 0;
  for (int i = 0; i < 40; ++i) EightRight();
  EXPECT_EQ(Viewer->HorizontalOffset, 192);
  Viewer->HorizontalOffset = 185;
  EightRight();
  EightRight();
  EXPECT_EQ(Viewer->HorizontalOffset, 193);
  Viewer->HorizontalOffset = 5;
  EightLeft();
  EXPECT_EQ(Viewer->HorizontalOffset, 0);
  ColumnLeft();
  EXPECT_EQ(Viewer->HorizontalOffset, 0);
  Viewer->HorizontalOffset = 20;
  EightLeft();
  EXPECT_EQ(Viewer->HorizontalOffset, 12);
}

TEST(SectionBounds, FollowTheSectionTable) {
  IssueText t;
  t.Numbered(4, "Before");  // lines 1-4 lie before the first section
  t.Section("One").Numbered(10).Section("Two").Numbered(5).Section("Three").Numbered(6);
  ViewerMachine viewer(t.Source());
  struct Case {
    int line, first, last;
  } cases[] = {{1, 5, 14}, {4, 5, 14}, {5, 5, 14}, {14, 5, 14}, {15, 15, 19}, {20, 20, 25}, {25, 20, 25}};
  for (const Case& c : cases) {
    // Set by hand because StartUp is not called; the last section has no successor to end it, so
    // its end comes from the line count.
    Viewer->LineCount = 25;
    Viewer->CurrentLine = static_cast<uint16_t>(c.line);
    EXPECT_EQ(SectionFirstLine(), c.first) << "line " << c.line;
    EXPECT_EQ(SectionLastLine(), c.last) << "line " << c.line;
  }
}

TEST(SectionBounds, WithoutSectionsTheIssueIsOneSection) {
  ViewerMachine viewer(IssueText().Numbered(30).Source());
  Viewer->LineCount = 30;
  Viewer->CurrentLine = 17;
  EXPECT_EQ(SectionFirstLine(), 1);
  EXPECT_EQ(SectionLastLine(), 30);
}

}  // namespace
