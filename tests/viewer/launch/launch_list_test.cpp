#include <gtest/gtest.h>

#include <string>

#include "pc/text/text_snapshot.h"
#include "tests/viewer/launch/launch_fixture.h"
#include "viewer/core/viewer_state.h"
#include "viewer/launch/launch_list.h"

namespace {

using launch_test::LaunchViewer;
using launch_test::Record;
using launch_test::Snapshot;
using test_support::TempDir;

// Two links on the first screen with a plain line between them, one far below.
std::string TwoLinks() {
  core_test::IssueText t;
  t.Line("Intro line")
      .Line("[X:FIRST one]Run the first")
      .Line("Between the links")
      .Line("[X-P:SECOND]Run the second")
      .Numbered(40)
      .Line("[X:BELOW]Only after scrolling");
  return t.Source();
}

std::string OneLink() {
  core_test::IssueText t;
  t.Line("Intro line").Line("[X:ONLY arg]The only one").Numbered(5);
  return t.Source();
}

TEST(LaunchList, SelectionWrapsAndSkipsOtherLines) {
  struct Case {
    const char* keys;
    const char* program;  // "" nothing started
  } cases[] = {
      {"Enter Space", "FIRST"},        // the first link is selected at the start
      {"x Space", "FIRST"},
      {"X Space", "FIRST"},
      {"Up Enter", "SECOND"},          // backward from the first wraps to the last
      {"Down Enter", "SECOND"},        // the plain line between is skipped
      {"Down Right Enter Space", "FIRST"},  // forward from the last wraps to the first
      {"Left Left Enter Space", "FIRST"},
      {"a Del Enter Space", "FIRST"},  // other keys do nothing
      {"Esc", ""},
      {"WheelDown Enter", "SECOND"},   // the wheel moves the bar as Down and Up do
      {"WheelDown WheelUp Enter Space", "FIRST"},
      {"Click:40,5", "SECOND"},        // a click on a link's row chooses it
      {"Click:40,4 Click:40,2 Esc", ""},  // on other rows it does nothing
  };
  for (const Case& c : cases) {
    LaunchViewer viewer(TwoLinks());
    viewer.Keys(c.keys);
    ChooseProgram();
    EXPECT_EQ(Record.Program, c.program) << c.keys;
    EXPECT_EQ(viewer.KeysLeft(), 0u) << c.keys;  // SECOND has -P: no key wait after it
    // Back on the same page with the bars.
    EXPECT_EQ(Viewer->TopOffset, 0);
    EXPECT_EQ(pc::text_row(2), "        Intro line") << c.keys;
    EXPECT_EQ(pc::text_row(3), "        Run the first");
  }
}

TEST(LaunchList, OneLinkStartsAtOnceAndNoneDoesNothing) {
  {
    LaunchViewer viewer(OneLink());
    viewer.Keys("Space");  // only the return prompt's key
    ChooseProgram();
    EXPECT_EQ(Record.Program, "ONLY");
    EXPECT_EQ(Record.CommandLine, "arg");
    EXPECT_EQ(Record.SwapPath, "C:\\zkswap1.$$$");
    EXPECT_EQ(viewer.KeysLeft(), 0u);
  }
  {
    // Scrolled so that no link is on the screen: the one below is not offered.
    LaunchViewer viewer(TwoLinks());
    Viewer->TopOffset = 4;
    Viewer->CurrentLine = 5;
    ChooseProgram();
    EXPECT_EQ(Record.Execs, 0);
    EXPECT_EQ(pc::text_row(2), "        Line 1");
  }
}

// The screen while the reader picks: the prompt on the bottom row and the
// selected row in black on cyan. The key script runs out at the pick, which
// ends the program with 124 and writes the snapshot.
TEST(LaunchListDeathTest, PromptAndHighlight) {
  for (const char* keys : {"", "Down"}) {
    TempDir dir;
    std::string snapshot = dir / "screen.txt";
    EXPECT_EXIT(
        {
          LaunchViewer viewer(TwoLinks(), 25, snapshot);
          viewer.Keys(keys);
          ChooseProgram();
          std::exit(0);
        },
        ::testing::ExitedWithCode(124), "");
    Snapshot s(snapshot);
    EXPECT_EQ(s.Row(25), " Select program to execute with arrow keys, Press Enter or X to execute, or Esc");
    EXPECT_EQ(s.Attr(1, 25), "4E");
    EXPECT_EQ(s.Attr(80, 25), "4E");
    int selected = *keys ? 5 : 3, other = *keys ? 3 : 5;
    EXPECT_EQ(s.Attr(1, selected), "30") << keys;
    EXPECT_EQ(s.Attr(80, selected), "30") << keys;
    EXPECT_NE(s.Attr(1, other), "30") << keys;
    EXPECT_EQ(s.Row(selected).substr(0, 16), "        Run the ");
  }
}

// F1, ? and H open the help over the list; any key closes it (and is not
// acted on: x would choose), and the bar is where it was.
TEST(LaunchList, TheHelpKeysOpenTheHelpOverIt) {
  for (const char* key : {"F1", "?", "H", "h"}) {
    LaunchViewer viewer(TwoLinks());
    core_test::TextSpotter& help = core_test::SpotText("Keys of the reader");
    viewer.Keys(std::string("Down ") + key + " x Enter");
    ChooseProgram();
    EXPECT_TRUE(help.Seen) << key;
    EXPECT_EQ(Record.Program, "SECOND") << key;
    EXPECT_EQ(viewer.KeysLeft(), 0u) << key << ": the key that closed the help was taken by the list";
  }
}

// "Press any key to return": the wheel and clicks are no keys there.
TEST(RunLinkedProgram, TheMouseDoesNotEndTheReturnPrompt) {
  LaunchViewer viewer(OneLink());
  viewer.Keys("WheelDown Click:3,3 WheelUp x");
  ChooseProgram();
  EXPECT_EQ(Record.Program, "ONLY");
  EXPECT_EQ(viewer.KeysLeft(), 0u) << "a mouse event ended the prompt";
}

// What the reader sees around a run: "Executing " and the name at the top,
// then the return prompt on row 24 in yellow on black.
TEST(RunLinkedProgramDeathTest, ExecutingAndTheReturnPrompt) {
  TempDir dir;
  std::string snapshot = dir / "screen.txt";
  EXPECT_EXIT(
      {
        LaunchViewer viewer(OneLink(), 25, snapshot);
        ChooseProgram();
        std::exit(0);
      },
      ::testing::ExitedWithCode(124), "");
  Snapshot s(snapshot);
  EXPECT_EQ(s.Row(1), "Executing ONLY");
  EXPECT_EQ(s.Row(24), std::string(21, ' ') + "Press any key to return to text viewer");
  EXPECT_EQ(s.Attr(22, 24), "0E");
}

TEST(RunLinkedProgramDeathTest, FailureMessages) {
  struct Case {
    uint16_t result;
    std::vector<std::string> rows;  // rows 10, 11, ...
  } cases[] = {
      {2, {"ONLY not found.  Press any key."}},
      {8,
       {"Not enough memory to run program.", "Consider increasing the availability of",
        "either EMS memory or disk space on current drive.", "Press any key."}},
      {5, {"Cannot execute ONLY   Press any key."}},
      {1, {"Cannot execute ONLY   Press any key."}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string snapshot = dir / "screen.txt";
    EXPECT_EXIT(
        {
          LaunchViewer viewer(OneLink(), 25, snapshot);
          Record.Answer = c.result;
          ChooseProgram();
          std::exit(0);
        },
        ::testing::ExitedWithCode(124), "");
    Snapshot s(snapshot);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      std::string row = s.Row(10 + static_cast<int>(i));
      size_t lead = row.find_first_not_of(' ');
      ASSERT_NE(lead, std::string::npos) << c.result;
      EXPECT_EQ(row.substr(lead), c.rows[i]) << c.result;
      EXPECT_EQ(lead, (80 - c.rows[i].size()) / 2) << "centred: " << c.rows[i];
      EXPECT_EQ(s.Attr(static_cast<int>(lead) + 1, 10 + static_cast<int>(i)), "0E");
    }
    EXPECT_EQ(s.Row(9), "");
    EXPECT_EQ(s.Row(1), "");  // the screen was cleared for the message
  }
}

// A 50-row viewer whose child leaves 25 rows gets its 50 rows back.
TEST(RunLinkedProgram, RowCountComesBack) {
  LaunchViewer viewer(OneLink(), 50);
  ASSERT_EQ(Viewer->ScreenRows, 50);
  Record.RowsLeftByChild = 25;
  viewer.Keys("Space");
  ChooseProgram();
  EXPECT_EQ(Record.Execs, 1);
  EXPECT_EQ(Viewer->ScreenRows, 50);
  EXPECT_EQ(pc::text_rows(), 50);
  EXPECT_EQ(pc::text_row(2), "        Intro line");
}

}  // namespace
