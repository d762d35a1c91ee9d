#include "viewer/output/search.h"

#include <gtest/gtest.h>

#include "tests/support/machine_guard.h"
#include "tests/viewer/output/output_fixture.h"
#include "viewer/output/prompt_line.h"

namespace {

using core_test::AttrAt;
using core_test::CharAt;
using core_test::IssueText;
using output_test::OutputMachine;

constexpr uint8_t kMark = 0x30;

// A new global search for `text` through the prompts.
void NewSearch(OutputMachine& m, const std::string& text, const char* mode = "G") {
  m.Type(text);
  m.Keys(std::string("Enter ") + mode);
  Search(false);
}

int MarkedCount(int row) {
  int n = 0;
  for (int c = 1; c <= 80; ++c) n += AttrAt(c, row) == kMark;
  return n;
}

TEST(SearchText, FoldsOnlyAsciiLettersAndNeverSpansLines) {
  struct Case {
    const char* line;
    const char* upper;
    int position;
  } cases[] = {
      {"Press any key", "PRESS", 1},    {"KEY PRESS", "PRESS", 5},     {"pReSs", "PRESS", 1},
      {"compress", "PRESS", 4},         {"pres", "PRESS", 0},          {"\x84tre", "\x8ETRE", 0},
      {"a|b", "|B", 2},                 {"", "A", 0},                  {"abc", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFolded(Str(c.line), MakeString<SearchTextCapacity>(c.upper)), c.position) << c.line;
  }
}

// Hits, repeats and misses through the whole dialogue, on one issue.
TEST(Search, NewAndRepeatedGlobalSearch) {
  IssueText issue;
  issue.Line("Press the key").Line("a split wo").Line("rd across lines").Line("PRESS it twice, press");
  issue.Numbered(400);
  issue.Line("press at the end");
  OutputMachine m(issue.Source());

  NewSearch(m, "press");
  EXPECT_TRUE(Finder->RepeatOnEnter);
  EXPECT_EQ(Viewer->TopOffset, 0);  // line 1 stays on row 2
  EXPECT_EQ(MarkedCount(2), 5);
  EXPECT_EQ(AttrAt(9, 2), kMark);   // margin 8: "P" in column 9
  EXPECT_EQ(CharAt(9, 2), 'P');

  Search(true);  // line 4, once only: the second "press" there is not a new hit
  EXPECT_EQ(Finder->ResumeLine, 5);
  EXPECT_EQ(Viewer->TopOffset, 0);
  EXPECT_EQ(MarkedCount(5), 5);
  Search(true);  // line 405: line 395 on the top row, the hit on row 12
  EXPECT_EQ(Viewer->CurrentLine, 395);
  EXPECT_EQ(Viewer->TopOffset, 394);
  EXPECT_EQ(MarkedCount(12), 5);
  EXPECT_EQ(CharAt(9, 12), 'p');

  uint64_t before = pc::now_ms();
  Search(true);  // nothing after the last hit
  EXPECT_TRUE(m.host->Showed("- Repeat (global) search unsuccessful -"));
  EXPECT_GE(pc::now_ms() - before, 1500u);
  EXPECT_EQ(Viewer->TopOffset, 394);  // the page stays

  NewSearch(m, "word");  // split by a line end
  EXPECT_TRUE(m.host->Showed("- Global search unsuccessful -"));
  EXPECT_EQ(Viewer->TopOffset, 394);
}

TEST(Search, EscAtThePromptsLeavesThePage) {
  OutputMachine m(IssueText().Line("Alpha").Numbered(100).Source());
  NewSearch(m, "line 50");  // line 51: line 41 on the top row
  EXPECT_EQ(Viewer->TopOffset, 40);
  m.Keys("Esc");  // at the text prompt: the old text stays, Enter no longer repeats
  Search(false);
  EXPECT_TRUE(EqualText(Finder->SearchText, "line 50"));
  EXPECT_FALSE(Finder->RepeatOnEnter);
  EXPECT_EQ(Viewer->TopOffset, 40);
  m.Keys("Enter L Esc");  // the old text offered again; Esc at the mode question
  Search(false);
  EXPECT_TRUE(Finder->LocalSearch);
  EXPECT_EQ(Viewer->TopOffset, 40);
}

// The screen-only marker and a link's marker are hidden: the mark lands on
// the visible text.
TEST(Search, HitAfterHiddenPrefixesAndPageMarks) {
  IssueText issue;
  issue.Line("-C-Screen only cloud").Line("[X:PLASMA]Watch the cloud").Line("a\\pb\\pcloud");
  OutputMachine m(issue.Source());
  NewSearch(m, "cloud");
  // "Screen only cloud" starts in column 9; "cloud" at offset 12.
  for (int c = 21; c <= 25; ++c) EXPECT_EQ(AttrAt(c, 2), kMark) << c;
  EXPECT_EQ(MarkedCount(2), 5);
  Search(true);
  for (int c = 19; c <= 23; ++c) EXPECT_EQ(AttrAt(c, 3), kMark) << c;
  EXPECT_EQ(MarkedCount(3), 5);
  Search(true);  // two "~" before the hit take no column
  for (int c = 11; c <= 15; ++c) EXPECT_EQ(AttrAt(c, 4), kMark) << c;
  EXPECT_EQ(MarkedCount(4), 5);
}

TEST(Search, LocalSearchInFirstAndLastSection) {
  IssueText issue;
  issue.Line("needle before the sections");
  issue.Section("One").Numbered(30).Section("Two").Numbered(30).Line("needle in two");
  issue.Section("Three").Numbered(30).Line("needle at the end");
  OutputMachine m(issue.Source());
  // CurrentLine 1 lies before the first section: the range is section one.
  NewSearch(m, "needle", "L");
  EXPECT_EQ(Finder->RangeFirst, 2);
  EXPECT_EQ(Finder->RangeLast, 31);
  EXPECT_TRUE(m.host->Showed("- Local search unsuccessful -"));
  // In the last section: from its first line to LineCount.
  Viewer->CurrentLine = 70, Viewer->TopOffset = 69;
  NewSearch(m, "needle", "Enter");  // Enter keeps the local mode
  EXPECT_EQ(Finder->RangeFirst, 63);
  EXPECT_EQ(Finder->RangeLast, Viewer->LineCount);
  EXPECT_EQ(Finder->ResumeLine, Viewer->LineCount + 1);
  Search(true);
  EXPECT_TRUE(m.host->Showed("- Repeat (local) search unsuccessful -"));
}

TEST(Search, EscStopsALongSearchAtAMultipleOf80) {
  IssueText issue;
  issue.Numbered(500).Line("needle");
  OutputMachine m(issue.Source());
  m.Type("needle");
  m.Keys("Enter G x Esc");  // "x" is read and dropped at line 80, Esc stops at 160
  uint64_t before = pc::now_ms();
  Search(false);
  EXPECT_EQ(Viewer->TopOffset, 0);
  EXPECT_EQ(Finder->ResumeLine, 0);
  EXPECT_LT(pc::now_ms() - before, 1500u);  // no failure message
  EXPECT_FALSE(m.host->Showed("unsuccessful"));
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(Search, RepeatWithoutTextDoesNothing) {
  OutputMachine m(IssueText().Numbered(50).Source());
  int presents = pc::headless_host()->presents();
  Search(true);
  EXPECT_EQ(pc::headless_host()->presents(), presents);
  EXPECT_EQ(Viewer->TopOffset, 0);
}

TEST(Search, FailureMessages) {
  OutputMachine m(IssueText().Line("x").Source());
  struct Case {
    bool repeat, local;
    const char* message;
  } cases[] = {
      {true, false, "- Repeat (global) search unsuccessful -"},
      {true, true, "- Repeat (local) search unsuccessful -"},
      {false, false, "- Global search unsuccessful -"},
      {false, true, "- Local search unsuccessful -"},
  };
  for (const Case& c : cases) {
    Finder->RepeatFlag = c.repeat;
    Finder->LocalSearch = c.local;
    ReportSearchFailure();
    std::string row = pc::text_row(25);
    size_t at = row.find(c.message);
    ASSERT_NE(at, std::string::npos) << c.message;
    EXPECT_EQ(at, (80 - std::string(c.message).size()) / 2);
    EXPECT_EQ(AttrAt(static_cast<int>(at) + 1, 25), 0x0E);
    EXPECT_EQ(AttrAt(1, 25), Viewer->NormalAttr);
  }
}

}  // namespace
