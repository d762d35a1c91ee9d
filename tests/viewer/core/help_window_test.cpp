/*
 * Checks the help window from opening to closing, the setting lines it shows, and the command
 * line's usage text. Tests of the window's contents call OpenHelpWindow, which draws it and
 * returns, while the key tests go through the whole cycle, in which the window itself reads the
 * queued keys. The HelpKeys table is the common reference: the window has to list the entries that
 * apply to the open issue, and the usage text those of the Linux viewer. Settings go in when the
 * ViewerMachine is built, before StartUp.
 */
#include "viewer/core/help_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "pc/keyboard/key_names.h"
#include "pc/text/text_snapshot.h"
#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/main_loop.h"
#include "viewer/support/window_stack.h"

namespace {

using core_test::AttrAt;
using core_test::ExpectScreen;
using core_test::IssueText;
using core_test::Machine;
using core_test::Press;
using core_test::SectionedIssue;
using core_test::ViewerMachine;

// The screen's rows, one string each.
std::string Screen() { return pc::text_snapshot(); }

TEST(HelpWindow, LooksAsTheOtherWindowsInTheSchemesColours) {
  pc::Settings settings = Machine();
  settings.save = pc::SaveForm::Utf8;  // not the test's locale
  ViewerMachine viewer(SectionedIssue(3, 40).Source(), settings);
  viewer.Keys("Esc");
  StartUp();
  ASSERT_TRUE(OpenHelpWindow());
  ExpectScreen("help_window");
  // Keys in the scheme's key highlight, the text in its normal colour.
  EXPECT_EQ(AttrAt(4, 2), Viewer->Highlight3Attr);
  // The key column starts at 4 and is 27 wide, so the descriptions start at column 31.
  EXPECT_EQ(AttrAt(31, 2), Viewer->NormalAttr);
  EXPECT_EQ(AttrAt(2, 2), Viewer->NormalAttr) << "the frame";
}

// F1, ? and H (either case) open it; any key closes it, and the page, the
// position and the cursor are as they were. The wheel does not close it.
TEST(HelpWindow, EveryHelpKeyOpensItAndAnyKeyPutsThePageBack) {
  for (const char* key : {"F1", "?", "H", "h"}) {
    // Each pair of opening and closing keys gets a viewer of its own, so no state carries over
    // from one pair to the next.
    for (const char* closing : {"Esc", "x", "Down", "Click:3,3", "WheelDown WheelUp Space"}) {
      SCOPED_TRACE(std::string(key) + " closed by " + closing);
      ViewerMachine viewer(SectionedIssue(3, 40).Source());
      viewer.Keys("Esc");
      StartUp();
      // Moving off the first page first means that a window which put back the start of the issue,
      // rather than the current page, would be noticed.
      Press("PgDn");
      const std::string page = Screen();
      uint8_t column, row, first, last;
      GetCursor(column, row, first, last);
      // The closing keys are queued before the help key is pressed, because the window reads them
      // while Press is still running.
      viewer.Keys(closing);
      EXPECT_TRUE(Press(key));
      // Shows that the window took every queued key. If the wheel closed it, the keys after
      // WheelDown would still be waiting here.
      EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
      EXPECT_EQ(Screen(), page);
      // PgDn left the offset at 22. Had the closing "Down" been passed on to the page, the
      // position could have moved.
      EXPECT_EQ(Viewer->TopOffset, 22) << "the closing key is not acted on";
      uint8_t column2, row2, first2, last2;
      GetCursor(column2, row2, first2, last2);
      EXPECT_EQ(column2, column);
      EXPECT_EQ(row2, row);
      EXPECT_EQ(first2, first);
      EXPECT_EQ(last2, last);
      EXPECT_EQ(WindowStack->WindowCount, 0);
    }
  }
}

TEST(HelpWindowDeathTest, CtrlCInItQuitsAtOnce) {
  // The key is queued after StartUp so that the help window is what reads it. 130 is the shell
  // convention for an interrupt, 128 + 2; exit code 7 would mean that ShowHelp returned instead of
  // quitting.
  EXPECT_EXIT(
      {
        ViewerMachine viewer(IssueText().Numbered(30).Source());
        StartUp();
        viewer.Keys("C-c");
        ShowHelp();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "");
}

// Whatever the issue offers, the window fits the 80 x 25 screen inside its
// frame and lists every key the viewer takes in that issue, and no other.
TEST(HelpWindow, FitsAndListsTheKeysOfThisIssue) {
  // Zero sections stands for a plain numbered issue with no section at all. The 50-row case checks
  // that the window stays within 25 rows even when the screen has more.
  struct Case {
    int sections;
    const char* output;
    pc::Adapter adapter;
    int rows;
  } cases[] = {
      {3, "both", pc::Adapter::Vga, 25}, {1, "both", pc::Adapter::Vga, 25}, {1, "none", pc::Adapter::Mono, 25},
      {3, "save", pc::Adapter::Vga, 50}, {0, "print", pc::Adapter::Cga, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sections) + " sections, output " + c.output + ", " + std::to_string(c.rows) +
                 " rows");
    IssueText t = c.sections ? SectionedIssue(c.sections, 40) : IssueText().Numbered(40);
    t.Header += std::string(".output ") + c.output + "\n";
    ViewerMachine viewer(t.Source(), Machine(c.adapter, c.rows));
    // Only an issue with two or more sections gets the Esc, the same condition that decides below
    // whether the menu keys are expected.
    if (c.sections >= 2) viewer.Keys("Esc");
    StartUp();
    ASSERT_TRUE(OpenHelpWindow());
    const std::string screen = Screen();
    // The window's height varies with the keys it lists, so its top and bottom are found by
    // looking for the frame's corners in column 2. The codes are CP437 line-drawing characters. A
    // top still at 0 means that no frame was drawn.
    int top = 0, bottom = 0;
    for (int r = 1; r <= c.rows; ++r) {
      if (core_test::CharAt(2, r) == 0xDA) top = r;     // ┌
      if (core_test::CharAt(2, r) == 0xC0) bottom = r;  // └
    }
    ASSERT_GT(top, 0);
    EXPECT_LE(bottom - top + 1, 25);
    EXPECT_EQ(core_test::CharAt(79, top), 0xBF) << "the frame's right side stands in column 79";
    for (int r = top + 1; r < bottom; ++r) {
      EXPECT_EQ(core_test::CharAt(2, r), 0xB3) << "row " << r;
      EXPECT_EQ(core_test::CharAt(79, r), 0xB3) << "row " << r << ": text ran over the frame";
    }
    const bool menu = c.sections >= 2;
    const std::string output = c.output;
    for (int i = 0; i < HelpKeyCount; ++i) {
      const HelpKey& k = HelpKeys[i];
      // This is the Linux viewer: the page's own lines are not its.
      bool taken = k.When == HelpWhen::Always || k.When == HelpWhen::Terminal || (k.When == HelpWhen::WithMenu && menu) ||
                   (k.When == HelpWhen::WithoutMenu && !menu) ||
                   (k.When == HelpWhen::WithSaving && (output == "save" || output == "both")) ||
                   (k.When == HelpWhen::WithPrinting && (output == "print" || output == "both"));
      // Builds the row as the window prints it, the keys padded to 27 columns and then the
      // description; "F1", for example, gets 25 spaces. Keys in the table must not exceed 27
      // characters, since the subtraction is unsigned and would wrap to a huge count.
      std::string line = std::string(k.Keys) + std::string(27 - std::string(k.Keys).size(), ' ') + k.Does;
      // Works both ways: a key that applies must be listed, and one that does not must be absent.
      EXPECT_EQ(screen.find(line) != std::string::npos, taken) << line;
    }
    for (const char* setting : {"Saving", "Printer", "Mouse", "Speed"}) EXPECT_NE(screen.find(setting), std::string::npos);
    CloseWindow();
  }
}

// The settings lines say what the settings are, the locale's character set
// deciding the saved form unless VELLUM_SAVE does.
TEST(HelpWindow, SettingsLines) {
  // The value is copied because the setenv calls below may invalidate the pointer. Afterwards the
  // pointer only tells whether the variable was set at all, so that an unset one is unset again
  // rather than left empty. The environment belongs to the whole process, and later tests would
  // see a change.
  const char* old = std::getenv("LC_ALL");
  std::string saved = old ? old : "";
  struct Case {
    pc::SaveForm save;
    const char* locale;
    const char* starts;
  } cases[] = {
      {pc::SaveForm::Auto, "C.UTF-8", "UTF-8 (locale)"}, {pc::SaveForm::Auto, "C", "CP437 (locale)"},
      {pc::SaveForm::Utf8, "C", "UTF-8 with LF"},        {pc::SaveForm::Cp437, "C.UTF-8", "CP437 with CR LF"},
  };
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    pc::Settings s = Machine();
    s.save = c.save;
    ViewerMachine viewer(IssueText().Numbered(5).Source(), s);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The last
    // two cases pair a save form with the opposite locale, so a locale that still decided would
    // give the wrong text.
    EXPECT_EQ(std::string(SaveFormText()).rfind(c.starts, 0), 0u) << c.locale << ": " << SaveFormText();
  }
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");

  // PrinterText writes into a buffer of the caller's and is told its size; the other setting texts
  // are returned.
  char printer[128];
  {
    ViewerMachine viewer(IssueText().Numbered(5).Source());
    PrinterText(printer, sizeof printer);
    EXPECT_NE(std::string(printer).find("VELLUM_PRINTER not set"), std::string::npos) << printer;
    EXPECT_EQ(std::string(MouseText()).rfind("on", 0), 0u);
  }
  pc::Settings s = Machine();
  s.printer = "|lp -o raw";
  // Whether a printer was set is a flag of its own, beside the command text, so the test fills in
  // both.
  s.printer_set = true;
  s.mouse = false;
  ViewerMachine viewer(IssueText().Numbered(5).Source(), s);
  PrinterText(printer, sizeof printer);
  EXPECT_STREQ(printer, "VELLUM_PRINTER=|lp -o raw");
  EXPECT_EQ(std::string(MouseText()).rfind("off", 0), 0u);
}

// The speed line names the pace and how to change it.
TEST(HelpWindow, SpeedLineNamesThePace) {
  struct Case {
    pc::Speed speed;
    const char* holds;
  } cases[] = {{pc::Speed::I486At50, "486/50"}, {pc::Speed::Lower, "VELLUM_SPEED=lower"},
               {pc::Speed::Max, "full speed"}};
  for (const Case& c : cases) {
    pc::Settings s = Machine();
    s.speed = c.speed;
    ViewerMachine viewer(IssueText().Numbered(5).Source(), s);
    EXPECT_NE(std::string(SpeedText()).find(c.holds), std::string::npos) << SpeedText();
    // The variable has to be named at every pace, also where the text describes the pace in other
    // words, as "486/50" does.
    EXPECT_NE(std::string(SpeedText()).find("VELLUM_SPEED"), std::string::npos) << SpeedText();
  }
}

TEST(Usage, OnlyHelpOrVersionAloneAnswers) {
  struct Case {
    std::vector<std::string> arguments;
    bool answers;
    const char* starts;
  } cases[] = {
      {{"--help"}, true, "Usage: vellum [SCHEME]"}, {{"--version"}, true, "vellum 1.0\n"},
      {{"--help", "4"}, false, ""},                 {{"4"}, false, ""},
      {{"-h"}, false, ""},                          {{}, false, ""},
  };
  for (const Case& c : cases) {
    // Lays out the arguments as main receives them: program name, arguments, closing null pointer.
    // The count passed on leaves out the null, so {"--help", "4"} gives 3. The pointers borrow
    // from the case's strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>("vellum")};
    for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    bool answered = AnswerHelpOrVersion(static_cast<int>(argv.size()) - 1, argv.data());
    // Capturing ends here, before the checks.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answered, c.answers) << out;
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
    if (!c.answers) {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(Usage, FitsEightyColumnsAndListsEveryKey) {
  testing::internal::CaptureStdout();
  WriteUsage(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  // The limit is 79 rather than 80 because some terminals wrap once the last column is filled.
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
  // Every key of the Linux viewer; the web page's own are its help window's.
  for (int i = 0; i < HelpKeyCount; ++i) {
    // No issue is open when the usage is written, so keys that depend on a menu, saving or
    // printing are all expected, whatever their condition.
    if (HelpKeys[i].When == HelpWhen::Page) continue;
    EXPECT_NE(out.find(HelpKeys[i].Keys), std::string::npos) << HelpKeys[i].Keys;
  }
  EXPECT_EQ(out.find("a tap ends a demo"), std::string::npos) << "a line of the page's";
}

}  // namespace
