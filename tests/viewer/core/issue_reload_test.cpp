#include "viewer/core/issue_reload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/colours.h"
#include "viewer/core/page_display.h"

namespace {

using core_test::BuildIssue;
using core_test::Machine;
using core_test::ViewerMachine;

using Lines = std::vector<std::string>;

const std::string kHeader = ".title Reload issue\n.margin 8\n.colours 0\n.output both\n";

// Two sections of numbered lines with a blank line after every fifth, and
// one line that both share word for word.
Lines Article() {
  Lines lines;
  for (const char* name : {"Alpha", "Beta"}) {
    lines.push_back(std::string(".section ") + name);
    for (int k = 1; k <= 40; ++k) {
      lines.push_back(k == 24 ? "The same words in both" : std::string(name) + " line " + std::to_string(k));
      if (k % 5 == 0) lines.push_back("");
    }
  }
  return lines;
}

std::string Source(const Lines& lines) {
  std::string text = kHeader;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The source line index of `text` (the first, or the second with `second`).
size_t IndexOf(const Lines& lines, const std::string& text, bool second = false) {
  size_t found = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) {
      if (!second) return i;
      if (found == lines.size()) found = i;
      else return i;
    }
  return found;
}

// The issue line number of source line `index` (directives are no lines).
int LineNumberOf(const Lines& lines, size_t index) {
  int n = 0;
  for (size_t i = 0; i <= index; ++i)
    if (lines[i].rfind(".section", 0) != 0) ++n;
  return n;
}

void Insert(Lines& lines, size_t at, int count, const std::string& text) {
  for (int i = 0; i < count; ++i) lines.insert(lines.begin() + static_cast<long>(at), text + " " + std::to_string(i));
}

std::string Row(int row) { return pc::text_row(row); }
std::string Shown(const std::string& text) { return text.empty() ? "" : "        " + text; }

// Where the page stands after a save: the top line is found again by its
// text wherever lines came or went, or by its neighbours when it is gone.
TEST(IssueReload, TheTopLineStaysAtTheTop) {
  struct Case {
    const char* what;
    std::string top;  // the line at the top before the save
    bool secondOfTop;
    std::function<void(Lines&)> save;
    std::string row2, row3;  // the top two rows after it
  } cases[] = {
      {"lines added in another section above", "Beta line 12", false,
       [](Lines& l) { Insert(l, IndexOf(l, "Alpha line 3"), 7, "New in alpha"); }, "Beta line 12", "Beta line 13"},
      {"lines removed above, in its section", "Beta line 12", false,
       [](Lines& l) { l.erase(l.begin() + static_cast<long>(IndexOf(l, "Beta line 3")), l.begin() + static_cast<long>(IndexOf(l, "Beta line 8"))); },
       "Beta line 12", "Beta line 13"},
      {"lines added below it", "Alpha line 2", false,
       [](Lines& l) { Insert(l, IndexOf(l, "Beta line 30"), 4, "New in beta"); }, "Alpha line 2", "Alpha line 3"},
      {"a blank top line, lines added just above it", "", false,  // the blank after Beta line 10
       [](Lines& l) { Insert(l, IndexOf(l, "Beta line 10"), 3, "New in beta"); }, "", "Beta line 11"},
      {"a line both sections share, many lines added just above the second", "The same words in both", true,
       [](Lines& l) { Insert(l, IndexOf(l, "Beta line 20"), 60, "New in beta"); }, "The same words in both",
       "Beta line 25"},
      {"the top line itself edited", "Beta line 12", false,
       [](Lines& l) { l[IndexOf(l, "Beta line 12")] = "Beta line twelve, rewritten"; }, "Beta line twelve, rewritten",
       "Beta line 13"},
      {"the top line removed", "Beta line 12", false,
       [](Lines& l) { l.erase(l.begin() + static_cast<long>(IndexOf(l, "Beta line 12"))); }, "Beta line 13",
       "Beta line 14"},
      {"every line of its section rewritten, lines added above", "Beta line 12", false,
       [](Lines& l) {
         for (size_t i = IndexOf(l, ".section Beta") + 1; i < l.size(); ++i)
           if (!l[i].empty()) l[i] = "Rewritten " + std::to_string(i);
         Insert(l, 1, 2, "New at the start");
       },
       "Rewritten", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines before = Article();
    Lines after = before;
    c.save(after);
    ViewerMachine viewer(Source(before));
    viewer.Keys("Esc");  // from the section menu to the page
    StartUp();
    size_t index = c.top.empty() ? IndexOf(before, "Beta line 10") + 1 : IndexOf(before, c.top, c.secondOfTop);
    int top = LineNumberOf(before, index);
    Viewer->TopOffset = static_cast<uint16_t>(top - 1);
    Viewer->CurrentLine = static_cast<uint16_t>(top);
    RedrawPage();
    ASSERT_EQ(Row(2), Shown(c.top));

    std::vector<uint8_t> image = BuildIssue(Source(after));
    ReplaceIssue(image.data());
    if (std::string(c.what).rfind("every line", 0) == 0) {
      // Nothing of the section is left: its first line, found by its title.
      EXPECT_EQ(Viewer->TopOffset + 1, LineNumberOf(after, IndexOf(after, ".section Beta") + 1));
      EXPECT_EQ(Row(2).rfind(Shown(c.row2), 0), 0u) << Row(2);
      continue;
    }
    EXPECT_EQ(Row(2), Shown(c.row2));
    EXPECT_EQ(Row(3), Shown(c.row3));
    EXPECT_EQ(Viewer->CurrentLine, Viewer->TopOffset + 1);
    EXPECT_EQ(Viewer->LineCount, LineCountN());
  }
}

// What the reader chose stays: the sideways position, the colour scheme
// (not the new image's own) and the rows.
TEST(IssueReload, TheReadersSettingsStay) {
  Lines before = Article();
  ViewerMachine viewer(Source(before), Machine(pc::Adapter::Vga, 50));
  viewer.Keys("Esc");
  StartUp();
  AdvanceColourScheme();
  AdvanceColourScheme();
  uint8_t scheme = ColourSchemeByte();
  uint8_t normal = Viewer->NormalAttr;
  Viewer->HorizontalOffset = 8;
  Lines after = before;
  after.insert(after.begin() + 1, "A new first line");
  std::string source = Source(after);
  source.replace(source.find(".colours 0"), 10, ".colours 7");
  std::vector<uint8_t> image = BuildIssue(source);
  ReplaceIssue(image.data());
  EXPECT_EQ(ColourSchemeByte(), scheme);
  EXPECT_EQ(Viewer->NormalAttr, normal);
  EXPECT_EQ(Viewer->HorizontalOffset, 8);
  EXPECT_EQ(Viewer->ScreenRows, 50);
  EXPECT_EQ(Viewer->LineCount, LineCountN());
  EXPECT_EQ(Viewer->LineCount, static_cast<int>(after.size()) - 2);  // less the two .section lines
}

}  // namespace
