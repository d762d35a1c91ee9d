/*
 * Drives a viewer on a simulated screen and checks what the title and status bars show and which
 * colours are in use. Most tests build an issue's text, hand it to a ViewerMachine, run StartUp
 * and then read back screen rows, attributes or the fields of the global Viewer. Keys meant for
 * start-up are queued before StartUp is called. A test that moves Viewer->CurrentLine by hand
 * calls ShowPosition before it reads a bar again. ParseColourArgument and NumberText are called
 * directly and need no machine.
 */
#include "viewer/core/bars.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/colours.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/writing.h"

namespace {

using core_test::AttrAt;
using core_test::ExpectScreen;
using core_test::IssueText;
using core_test::Machine;
using core_test::SectionedIssue;
using core_test::ViewerMachine;

// Cuts ten characters out of the bottom row, from offset 3: the line number right-aligned in five,
// then the percentage right-aligned in five, sign included. Callers compare the padding too, so
// figures shifted by one column fail.
std::string StatusFigures() { return pc::text_row(25).substr(3, 10); }

TEST(StatusBar, FiguresAtTheStartAndTheEnd) {
  ViewerMachine viewer(IssueText().Numbered(3115).Source());
  StartUp();
  ExpectScreen("status_bar_3115_lines");
  EXPECT_EQ(StatusFigures(), "   23   1%");  // 23 * 100 / 3115 = 0.74
  GoToEnd();
  ShowPosition();
  EXPECT_EQ(StatusFigures(), " 3115 100%");
}

TEST(StatusBar, PercentRoundsHalvesUp) {
  // 23 of 46 lines shown: exactly 50 %; 23 of 200 = 11.5 % -> 12.
  ViewerMachine viewer(IssueText().Numbered(200).Source());
  StartUp();
  // Dropping the fraction would give 11 here, so this case tells rounding from truncation.
  EXPECT_EQ(StatusFigures(), "   23  12%");
}

TEST(StatusBar, OutputChoices) {
  // Each choice is 19 characters wide, filled with spaces where an output is not offered, so that
  // <Q>uit keeps its columns in every issue.
  struct Case {
    const char* option;
    const char* choice;
  } cases[] = {{"none", "                   "},
               {"print", "<P>rint,           "},
               {"save", "<T>o file,         "},
               {"both", "<P>rint, <T>o file,"}};
  for (const Case& c : cases) {
    IssueText t = IssueText().Numbered(3);
    t.Header += ".output " + std::string(c.option) + "\n";
    ViewerMachine viewer(t.Source());
    StartUp();
    std::string bar = pc::text_row(25);
    // 10 is the length of "<R>epeat, ". The substring runs to the end of the row, so the test also
    // fails if something follows <Q>uit.
    EXPECT_EQ(bar.substr(bar.find("<R>epeat, ") + 10), std::string(c.choice) + " <Q>uit") << c.option;
  }
}

TEST(TitleBar, SectionTitleFollowsCurrentLine) {
  ViewerMachine viewer(SectionedIssue(3, 30).Source());
  viewer.Keys("Esc");
  StartUp();
  EXPECT_TRUE(pc::text_row(1).ends_with("   <I>nfo, <M>enu")) << pc::text_row(1);
  EXPECT_NE(pc::text_row(1).find("§-Section 1       "), std::string::npos) << pc::text_row(1);
  // The last line of section 1: the title may change only on the line after it.
  Viewer->CurrentLine = SectionStart(2) - 1;
  ShowPosition();
  EXPECT_NE(pc::text_row(1).find("§-Section 1"), std::string::npos);
  Viewer->CurrentLine = SectionStart(2);
  ShowPosition();
  EXPECT_NE(pc::text_row(1).find("§-Section 2"), std::string::npos);
  Viewer->CurrentLine = SectionStart(3) + 5;
  ShowPosition();
  EXPECT_NE(pc::text_row(1).find("§-Section 3 notes"), std::string::npos);
}

// Cutting at six turns "0000001" into 000000, a valid 0, and "1234567" into 123456, which is still
// above the highest scheme, 18.
TEST(ColourArgument, ParsesTheFirstSixCharacters) {
  struct Case {
    const char* text;
    bool valid;
    int scheme;
  } cases[] = {{"18", true, 18}, {"007", true, 7},  {"0", true, 0},     {"19", false, 0},
               {"-1", false, 0}, {"256", false, 0}, {"4x", false, 0},   {"", false, 0},
               {"0000001", true, 0},  // only six characters are read
               {"1234567", false, 0}};
  for (const Case& c : cases) {
    // 99 is no valid scheme, so accepting "0" without storing it would be noticed.
    uint8_t scheme = 99;
    EXPECT_EQ(ParseColourArgument(c.text, static_cast<int>(std::strlen(c.text)), scheme), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(scheme, c.scheme) << c.text;
    }
  }
}

TEST(ColourArgument, PicksTheScheme) {
  {
    ViewerMachine viewer(IssueText().Numbered(3).Source(), Machine(), {"18"});
    StartUp();
    EXPECT_EQ(Viewer->NormalAttr, ColourSchemes[18].Normal);
    EXPECT_EQ(ColourSchemeByte(), 0);  // the issue's byte stays
  }
  {
    // 5 alone would be valid, so ending up with scheme 0 shows that it was dropped.
    ViewerMachine viewer(IssueText().Numbered(3).Source(), Machine(), {"5", "extra"});
    StartUp();
    EXPECT_EQ(Viewer->NormalAttr, ColourSchemes[0].Normal);  // two arguments: ignored
    EXPECT_EQ(Viewer->StatusAttr, ColourSchemes[0].Status);
  }
}

TEST(ColourArgument, InvalidArgumentEndsWithTheMessage) {
  for (const char* argument : {"19", "-1", "256", "4x"}) {
    // StartUp ends the process on a bad argument, so it runs in the death test's child process.
    // Exit code 7 would mean that StartUp returned, and does not match the expected 0.
    EXPECT_EXIT(
        {
          ViewerMachine viewer(IssueText().Numbered(3).Source(), Machine(), {argument});
          dup2(2, 1);  // the message goes to standard output; the death test reads standard error
          StartUp();
          std::exit(7);  // not reached
        },
        ::testing::ExitedWithCode(0), "^\nValid colours 0\\.\\.18\n$")
        << argument;
  }
}

TEST(ColourScheme, NineteenAltCReturnToTheStart) {
  IssueText t = IssueText().Numbered(30);
  t.Header += ".colours 3\n";
  ViewerMachine viewer(t.Source());
  StartUp();
  uint8_t normal = Viewer->NormalAttr, status = Viewer->StatusAttr;
  std::string start = pc::text_snapshot();
  // The bar and text checks in the loop compare the screen with the Viewer's own fields, which
  // would also agree if the status colour never changed. This flag rules that out.
  bool sawOtherStatus = false;
  for (int i = 1; i <= 19; ++i) {
    HandleKey(0x2E, true);  // Alt-C
    // From 3, the 16th press gives 19 % 19 = 0 and the 19th gives 22 % 19 = 3 again.
    EXPECT_EQ(ColourSchemeByte(), (3 + i) % 19);
    EXPECT_EQ(AttrAt(1, 1), Viewer->StatusAttr);
    EXPECT_EQ(AttrAt(1, 2), Viewer->NormalAttr);
    if (Viewer->StatusAttr != status) sawOtherStatus = true;
    // The prompt colour follows the byte: black background for 4 and 7.
    uint8_t byte = ColourSchemeByte();
    EXPECT_EQ(Viewer->PromptAttr, byte == 4 || byte == 7 ? 0x0F : 0x1F);
  }
  EXPECT_TRUE(sawOtherStatus);
  EXPECT_EQ(Viewer->NormalAttr, normal);
  EXPECT_EQ(pc::text_snapshot(), start);
}

TEST(ColourScheme, MonochromeUsesSchemeZeroAndIgnoresAltC) {
  IssueText t = IssueText().Numbered(30).Line("\\1one \\2two \\3three");
  t.Header += ".colours 12\n";
  ViewerMachine viewer(t.Source(), Machine(pc::Adapter::Mono));
  StartUp();
  // The line with the highlight codes is the 31st and the first page holds 23, so it comes on
  // screen only at the end.
  GoToEnd();
  EXPECT_EQ(Viewer->AdapterClass, 1);
  EXPECT_EQ(Viewer->Highlight2Attr, 0x0E);
  EXPECT_EQ(Viewer->Highlight3Attr, 0x0E);
  EXPECT_EQ(Viewer->MarkAttr, 0x70);
  EXPECT_EQ(Viewer->PromptAttr, 0x0F);
  HandleKey(0x2E, true);
  // An Alt-C that was acted on would have moved the byte to 13.
  EXPECT_EQ(ColourSchemeByte(), 12);
  ExpectScreen("monochrome_end_of_issue");
}

TEST(Writing, NumberTextAndCentring) {
  EXPECT_TRUE(EqualText(NumberText(23, 5), "   23"));
  // The width is a minimum: a longer number is written whole, not cut.
  EXPECT_TRUE(EqualText(NumberText(123456, 4), "123456"));
  EXPECT_TRUE(EqualText(NumberText(0, 1), "0"));
  ViewerMachine viewer(IssueText().Numbered(3).Source());
  StartUp();
  // The 42 - 4 = 38 spare columns leave 19 on each side. Columns count from 1 and the row's string
  // from 0, so column 42 is offset 41.
  WriteCentred(23, 64, 5, 0x1E, Str("abcd"));  // width 42: from column 23 + 19
  EXPECT_EQ(pc::text_row(5).substr(41, 4), "abcd");
  EXPECT_EQ(AttrAt(42, 5), 0x1E);
}

}  // namespace
