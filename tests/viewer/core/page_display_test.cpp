#include "viewer/core/page_display.h"

#include <gtest/gtest.h>

#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/viewer_issue.h"

namespace {

using core_test::AttrAt;
using core_test::CharAt;
using core_test::ExpectScreen;
using core_test::IssueText;
using core_test::ViewerMachine;

// Every kind of line the screen reader draws, on a margin of 8.
IssueText LineKinds() {
  IssueText t;
  t.Line("Plain text after the margin.")
      .Line("\\1A highlighted heading runs to the end of the row")
      .Line("Some \\2emphasised\\0 and \\3marked\\0 words, then plain.")
      .Line("-C-A screen-only line: its marker is hidden.")
      .Line("[X:DEMO.EXE]A program link: the marker is hidden.")
      .Line("ab\\tc")
      .Line(std::string(67, 'x') + "\\tXYZ")
      .Line("The quick brown fox jumps over the lazy dog and keeps running past column eighty.")
      .Line("1234567890123456789012345678901234567890123456789012345678901234567890123")
      .Line("\\p")
      .Line("")
      .Line(".runs ─ 100")
      .Line(".attr-runs 1Fh ═ 10 07h 0Dh 5 70h * 3")
      .Line("┌────────┐ box drawing, stored as a literal line")
      .Line("Form\\ffeed is a blank.");
  return t;
}

class PageDisplay : public ::testing::Test {
 protected:
  ViewerMachine viewer{LineKinds().Source()};
  void SetUp() override { StartUp(); }
};

TEST_F(PageDisplay, LineKindsAtOffsetZero) { ExpectScreen("line_kinds_offset_0"); }

TEST_F(PageDisplay, LineKindsScrolledByTheMargin) {
  for (int i = 0; i < 8; ++i) ColumnRight();
  ExpectScreen("line_kinds_offset_8");
}

TEST_F(PageDisplay, LineKindsScrolledFarLeft) {
  Viewer->HorizontalOffset = 60;
  RedrawPage();
  ExpectScreen("line_kinds_offset_60");
}

TEST_F(PageDisplay, MarginAndHighlightRules) {
  // Row 2 holds line 1: the margin is blank in NormalAttr, the text starts at column 9.
  EXPECT_EQ(CharAt(8, 2), ' ');
  EXPECT_EQ(CharAt(9, 2), 'P');
  // A highlight in force at the line's end paints the rest of the row.
  EXPECT_EQ(AttrAt(9, 3), Viewer->Highlight1Attr);
  EXPECT_EQ(AttrAt(80, 3), Viewer->Highlight1Attr);
  EXPECT_EQ(AttrAt(1, 3), Viewer->NormalAttr);
  // ... and never carries into the next line.
  EXPECT_EQ(AttrAt(9, 4), Viewer->NormalAttr);
  // Hidden prefixes take no columns.
  EXPECT_EQ(CharAt(9, 5), 'A');
  EXPECT_EQ(CharAt(9, 6), 'A');
  // A tab is eight blanks wherever it stands.
  EXPECT_EQ(CharAt(9, 7), 'a');
  EXPECT_EQ(CharAt(19, 7), 'c');
  // The tab from column 76 blanks to 80 and nothing after it is drawn.
  EXPECT_EQ(CharAt(75, 8), 'x');
  EXPECT_EQ(CharAt(76, 8), ' ');
  // Text beyond column 80 gets the marker; a single character beyond does not.
  EXPECT_EQ(CharAt(80, 9), kRightMarker);
  EXPECT_EQ(CharAt(80, 10), '2');
  // "~" alone shows a blank row.
  EXPECT_EQ(pc::text_row(11), "");
}

TEST_F(PageDisplay, HorizontalOffsetHidesTheFirstCharacterUnderTheMarker) {
  Viewer->HorizontalOffset = 8;
  RedrawPage();
  EXPECT_EQ(CharAt(1, 2), kLeftMarker);
  EXPECT_EQ(CharAt(2, 2), 'l');  // "Plain": P under the marker
  // Every row shows the marker, the empty line's too.
  for (int row = 2; row <= 16; ++row) EXPECT_EQ(CharAt(1, row), kLeftMarker) << "row " << row;
  // The heading keeps its colour with its code left of the screen.
  Viewer->HorizontalOffset = 70;
  RedrawPage();
  EXPECT_EQ(AttrAt(1, 3), Viewer->Highlight1Attr);
  EXPECT_EQ(AttrAt(40, 3), Viewer->Highlight1Attr);
}

TEST_F(PageDisplay, LinesBeyondTheIssueAreBlankRows) {
  // 15 lines on a 23-row text area: rows 17 to 24 are blank.
  for (int row = 17; row <= 24; ++row) {
    EXPECT_EQ(pc::text_row(row), "") << "row " << row;
    EXPECT_EQ(AttrAt(1, row), Viewer->NormalAttr);
  }
}

// Character groups of the dictionary and tabs that cross either edge of the
// screen show the part that lies on it: every column between the markers
// shows the character that belongs there, at any horizontal offset.
TEST(DrawLine, ElementsAtTheEdgesKeepEveryColumnInPlace) {
  IssueText t;
  t.Line(std::string(69, 'x') + " will go on")
      .Line("The other thing is that the nation will come here, and\tthere is time for all of them to rest.");
  ViewerMachine viewer(t.Source());
  StartUp();
  for (int n = 1; n <= 2; ++n) {
    ShortString text = GetLineText(n, false);
    std::string line(8, ' ');
    line.append(reinterpret_cast<const char*>(text.Chars), text.Length);
    for (int offset = 0; offset <= 40; ++offset) {
      Viewer->HorizontalOffset = static_cast<uint8_t>(offset);
      RedrawPage();
      for (int column = 2; column <= 79; ++column) {
        size_t v = static_cast<size_t>(column + offset - 1);
        char expected = v < line.size() ? line[v] : ' ';
        ASSERT_EQ(CharAt(column, n + 1), static_cast<uint8_t>(expected))
            << "line " << n << ", offset " << offset << ", column " << column;
      }
    }
  }
  // The text after a group cut at the right edge still shows the marker.
  Viewer->HorizontalOffset = 0;
  RedrawPage();
  EXPECT_EQ(CharAt(80, 2), kRightMarker);
}

// One line down scrolls the text area through the console and draws one row.
TEST(ScrollTextArea, LineDownScrollsTheTextAreaOnly) {
  ViewerMachine viewer(IssueText().Numbered(60).Source());
  StartUp();
  pc::machine().text.hint_count = 0;
  LineDown();
  ASSERT_EQ(pc::machine().text.hint_count, 1);
  const pc::ScrollHint& hint = pc::machine().text.hints[0];
  EXPECT_EQ(hint.top, 1);
  EXPECT_EQ(hint.bottom, 23);
  EXPECT_EQ(hint.lines, 1);
  EXPECT_EQ(pc::text_row(2), "        Line 2");
  EXPECT_EQ(pc::text_row(24), "        Line 24");
  EXPECT_EQ(pc::text_row(1).substr(0, 12), "Fixture issu");  // the bars stay
  LineUp();
  EXPECT_EQ(pc::text_row(2), "        Line 1");
  EXPECT_EQ(pc::text_row(24), "        Line 23");
  EXPECT_EQ(pc::machine().text.hints[1].lines, -1);
}

}  // namespace
