/*
 * Builds two issues in memory, binds them in turn and checks that reads and writes through the
 * viewer's accessors reach the one bound last.
 */
#include "viewer/core/viewer_issue.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/viewer/core/issue_fixture.h"

namespace {

std::string AsString(const ShortString& s) { return std::string(s.Chars, s.Chars + s.Length); }

// The viewer's own operations read, and change, whichever image is bound.
TEST(ViewerIssue, OperationsWorkOnTheBoundImage) {
  IssueFixture first, second;
  first.AddText("only line");
  first.Index(kColourSchemeOffset) = 3;
  // Empties the first menu title, so appending the four letters of "Menu" below leaves 4 in this
  // length byte.
  first.Index(kMenuEntryOffset) = 0;
  second.AddText("one");
  second.AddText("\x06two\x05");
  second.Index(kColourSchemeOffset) = 11;

  BindIssue(first.Image());
  EXPECT_EQ(&BoundIssue(), &first.Image());
  EXPECT_EQ(LineCountN(), 1);
  EXPECT_EQ(AsString(GetLineText(1, false)), "only line");
  ColourSchemeByte() = 4;
  MenuStyle() = 2;
  AppendText(MenuTitle(1), "Menu");
  EXPECT_EQ(first.Index(kColourSchemeOffset), 4);
  EXPECT_EQ(first.Index(kMenuStyleOffset), 2);
  EXPECT_EQ(first.Index(kMenuEntryOffset), 4);

  BindIssue(second.Image());
  EXPECT_EQ(LineCountN(), 2);
  // Starts true, so the false expected below must come from GetLineText.
  bool runLength = true;
  EXPECT_EQ(AsString(GetLineText(2, true, runLength)), "\x06two\x05");
  EXPECT_FALSE(runLength);
  EXPECT_EQ(SelectBlock(2), second.Block(1));
  EXPECT_EQ(ColourSchemeByte(), 11);
  EXPECT_EQ(first.Index(kColourSchemeOffset), 4) << "the other image is left alone";
}

}  // namespace
