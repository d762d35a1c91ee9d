#include "viewer/core/main_loop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "pc/exit_chain.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/host_link.h"
#include "pc/keyboard/key_names.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/output/output_fixture.h"
#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/info_window.h"
#include "viewer/core/page_display.h"
#include "viewer/core/video_setup.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/window_stack.h"

namespace {

using core_test::ExpectScreen;
using core_test::IssueText;
using core_test::Machine;
using core_test::Press;
using core_test::SectionedIssue;
using core_test::ViewerMachine;

IssueText WithInfo(IssueText t) {
  t.Header += ".info An info line of the fixture issue.\n.info A second, longer info line, centred too.\n";
  return t;
}

TEST(MainLoop, EveryScrollingKey) {
  struct Case {
    const char* key;
    int startTop, startH;
    int top, h;
  } cases[] = {
      {"Down", 0, 0, 1, 0},     {"Space", 0, 0, 1, 0},   {"Up", 5, 0, 4, 0},      {"PgDn", 0, 0, 22, 0},
      {"PgUp", 30, 0, 8, 0},    {"Home", 30, 0, 0, 0},   {"C-PgUp", 30, 0, 0, 0}, {"End", 0, 0, 77, 0},
      {"C-PgDn", 0, 0, 77, 0},  {"S-F3", 0, 0, 77, 0},   {"Right", 0, 0, 0, 1},   {"Left", 0, 3, 0, 2},
      {"C-Right", 0, 0, 0, 8},  {"S-F1", 0, 0, 0, 8},    {"Tab", 0, 0, 0, 8},     {"C-Left", 0, 16, 0, 8},
      {"Del", 0, 16, 0, 8},     {"S-Tab", 0, 16, 0, 8},  {"F5", 3, 3, 3, 3},      {"z", 3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    ViewerMachine viewer(IssueText().Numbered(100).Source());
    StartUp();
    Viewer->TopOffset = static_cast<uint16_t>(c.startTop);
    Viewer->CurrentLine = static_cast<uint16_t>(c.startTop + 1);
    Viewer->HorizontalOffset = static_cast<uint8_t>(c.startH);
    EXPECT_TRUE(Press(c.key));
    EXPECT_EQ(Viewer->TopOffset, c.top) << c.key;
    EXPECT_EQ(Viewer->CurrentLine, c.top + 1) << c.key;
    EXPECT_EQ(Viewer->HorizontalOffset, c.h) << c.key;
    // The position is rewritten after every key, ignored ones included.
    std::string figures = pc::text_row(25).substr(3, 5);
    EXPECT_EQ(std::stoi(figures), std::min(c.top + 23, 100)) << c.key;
  }
}

// Every extended code and every ordinary key that opens no dialogue, on an
// issue with every kind of line, from the start, the middle and the end.
TEST(MainLoop, AnyKeyKeepsThePositionConsistent) {
  IssueText t = SectionedIssue(3, 40);
  t.Line("\\1Wide \\2line\\0 " + std::string(150, '=')).Line(".runs ─ 200");
  ViewerMachine viewer(t.Source());
  viewer.Keys("Esc");
  StartUp();
  // Ours open a dialogue too (/, ?, H).
  const std::string dialogueKeys = std::string("FRPTXIMQfrptximq\x1b") + "/?Hh";
  for (int start : {0, 50, 100}) {
    for (int extended = 0; extended <= 1; ++extended) {
      for (int code = 0; code < 256; ++code) {
        if (!extended && dialogueKeys.find(static_cast<char>(code)) != std::string::npos) continue;
        if (extended && (code == 0x44 || code == 0x64)) continue;  // F10 (and 64h upper-cased) open the menu
        if (extended && code == 0x3B) continue;                     // F1 opens the help
        Viewer->TopOffset = static_cast<uint16_t>(start);
        Viewer->CurrentLine = static_cast<uint16_t>(start + 1);
        EXPECT_TRUE(HandleKey(static_cast<uint8_t>(code), extended == 1));
        EXPECT_EQ(Viewer->CurrentLine, Viewer->TopOffset + 1);
        EXPECT_LE(Viewer->TopOffset, Viewer->LineCount);
        EXPECT_LE(Viewer->HorizontalOffset, 193);
      }
    }
  }
}

TEST(MainLoop, QuitsOnQInEitherCase) {
  ViewerMachine viewer(IssueText().Numbered(10).Source());
  StartUp();
  EXPECT_TRUE(Press("Enter"));
  EXPECT_FALSE(Press("q"));
  EXPECT_FALSE(Press("Q"));
}

TEST(MainLoop, RunViewerGivesTheScreenBack) {
  ViewerMachine viewer(IssueText().Numbered(10).Source());
  pc::crt::set_text_attr(0x1E);  // what the shell left
  viewer.Keys("Down Q");
  RunViewer();
  EXPECT_EQ(Viewer->StartupAttr, 0x1E);
  EXPECT_TRUE(pc::machine().video.blink);
  EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Underline);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(pc::text_row(row), "");
  EXPECT_EQ(core_test::AttrAt(40, 12), 0x1E);
}

TEST(MainLoop, EnterRepeatsOnlyWhileNothingElseIsPressed) {
  ViewerMachine viewer(SectionedIssue(3, 30).Source());
  viewer.Keys("Esc");
  StartUp();
  Finder->RepeatOnEnter = true;
  Press("Enter");  // becomes R: no search text yet, so nothing runs
  EXPECT_TRUE(Finder->RepeatOnEnter);
  EXPECT_EQ(Viewer->Key, 'R');
  viewer.Keys("Esc");
  Press("F10");  // the menu, and the flag stays
  EXPECT_TRUE(Finder->RepeatOnEnter);
  Press("Down");
  EXPECT_FALSE(Finder->RepeatOnEnter);
  EXPECT_EQ(Viewer->TopOffset, 1);  // the key itself still acts
  Press("Enter");
  EXPECT_EQ(Viewer->Key, 0x0D);
}

// One key through the main loop as MainLoop reads it, from the script.
bool ReadAndHandle() {
  uint8_t key = WaitKey();
  return HandleKey(key, Keyboard->KeyWasExtended);
}

// Each of our keys does exactly what the key it stands in for does: the
// same screen and position from the same start, the same keys used up.
TEST(MainLoop, OurKeysActAsTheKeysTheyStandInFor) {
  struct Case {
    const char *ours, *theirs;
    int startTop;
    const char* before;  // keys for a search done first ("" none)
    const char* script;  // keys the command reads
  } cases[] = {
      {"j", "Down", 5, "", ""},  {"J", "Down", 76, "", ""}, {"k", "Up", 5, "", ""},
      {"K", "Up", 0, "", ""},    {"b", "PgUp", 30, "", ""}, {"B", "PgUp", 3, "", ""},
      {"/", "F", 0, "", "L i n e Space 4 Enter G"},         // a new search
      {"/", "F", 0, "", "x y z Enter L"},                   // ... that finds nothing
      {"n", "R", 0, "L i n e Space 4", ""},                 // the next place of the last search
      {"N", "R", 0, "", ""},                                // before any search: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ours) + " as " + c.theirs);
    std::string screens[2];
    int tops[2];
    for (int i = 0; i < 2; ++i) {
      ViewerMachine viewer(IssueText().Numbered(100).Source());
      StartUp();
      if (*c.before) {
        viewer.Keys(std::string(c.before) + " Enter G");
        Press("F");
      }
      Viewer->TopOffset = static_cast<uint16_t>(c.startTop);
      Viewer->CurrentLine = static_cast<uint16_t>(c.startTop + 1);
      RedrawPage();
      if (*c.script) viewer.Keys(c.script);
      EXPECT_TRUE(Press(i == 0 ? c.ours : c.theirs));
      EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
      screens[i] = pc::text_snapshot();
      tops[i] = Viewer->TopOffset;
    }
    EXPECT_EQ(tops[0], tops[1]);
    EXPECT_EQ(screens[0], screens[1]);
  }
}

TEST(MainLoop, CtrlLAsksForARepaint) {
  ViewerMachine viewer(IssueText().Numbered(100).Source());
  StartUp();
  Press("Down");
  const std::string screen = pc::text_snapshot();
  const uint32_t repaints = pc::current_picture().repaints;
  EXPECT_TRUE(Press("C-l"));
  EXPECT_EQ(pc::current_picture().repaints, repaints + 1);
  EXPECT_EQ(pc::text_snapshot(), screen) << "the page does not change";
  EXPECT_EQ(Viewer->TopOffset, 1);
}

// The viewer's states, each reached from its start by keys and left by
// more keys that end at the page with Q.
struct ViewerState {
  const char* Name;
  std::string Reach, Leave;
};

std::string Typed(const std::string& text) {
  std::string script;
  for (char c : text) script += std::string(1, c) + " ";
  return script;
}

std::vector<ViewerState> EveryState(const output_test::TempDir& dir) {
  const std::string there = Typed(dir.File("there.txt")), nowhere = Typed(dir.File("no/such/folder.txt"));
  return {
      {"the section menu", "", "Enter q"},
      {"a page", "Esc", "Down q"},
      {"the find prompt", "Esc F 7", "Enter G q"},
      {"the global or local question", "Esc F 7 Enter", "G q"},
      {"a failed search's message", "Esc F z z z Enter G +500", "+3000 q"},  // shown for 1.5 s
      {"the save's scope question", "Esc T", "Esc q"},
      {"the file name prompt", "Esc T W " + there, "Esc q"},
      {"the overwrite question", "Esc T W " + there + "Enter", "N q"},
      {"the cannot-create message", "Esc T W " + nowhere + "Enter", "Esc q"},
      {"the printer family question", "Esc P", "Esc q"},
      {"the print scope question", "Esc P E", "Esc q"},
      {"the page length prompt", "Esc P E W", "Esc q"},
      {"the pause question", "Esc P E W Enter", "N N +100 q"},  // the q after the printing
      {"the info window", "Esc I", "x q"},
      {"the help window", "Esc F1", "x q"},
      {"the help over the menu", "F1", "x Esc q"},
  };
}

// Runs the viewer from its start through `script` to its Q; the screen then.
std::string RunThrough(const std::string& script, int& stops) {
  ViewerMachine viewer(SectionedIssue(3, 40).Source(), output_test::WithPrinter("/dev/null"));
  viewer.Keys(script);
  StartUp();
  MainLoop();
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << script;
  stops = pc::headless_host()->stops();
  return pc::text_snapshot();
}

// Ctrl-Z in every state stops the viewer for the shell and is no key of
// that state: the same keys after it end exactly as they would without it.
TEST(JobControl, CtrlZStopsInEveryStateAndChangesNothing) {
  output_test::TempDir dir;
  std::ofstream(dir.File("there.txt")) << "there";
  for (const ViewerState& s : EveryState(dir)) {
    int plainStops = 0, stops = 0;
    const std::string plain = RunThrough(s.Reach + " " + s.Leave, plainStops);
    const std::string stopped = RunThrough(s.Reach + " C-z " + s.Leave, stops);
    EXPECT_EQ(plainStops, 0) << s.Name;
    EXPECT_EQ(stops, 1) << s.Name;
    EXPECT_EQ(stopped, plain) << s.Name;
  }
}

// Ctrl-C in every state ends the viewer at once with status 130, the DOS
// screen given back (cleared) first.
TEST(JobControlDeathTest, CtrlCQuitsInEveryStateWithStatus130) {
  output_test::TempDir dir;
  std::ofstream(dir.File("there.txt")) << "there";
  for (const ViewerState& s : EveryState(dir)) {
    EXPECT_EXIT(
        {
          ViewerMachine viewer(SectionedIssue(3, 40).Source(), output_test::WithPrinter("/dev/null"));
          viewer.Keys(s.Reach + " C-c");
          StartUp();
          MainLoop();
          std::exit(7);
        },
        ::testing::ExitedWithCode(130), "")
        << s.Name;
  }
  EXPECT_EXIT(
      {
        ViewerMachine viewer(SectionedIssue(3, 40).Source());
        viewer.Keys("Esc Down C-c");
        pc::add_exit_proc([] {
          const std::string screen = pc::text_snapshot();
          std::fputs(screen.find("Text of section") == std::string::npos ? "cleared\n" : "page left\n", stderr);
        });
        StartUp();
        MainLoop();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "cleared");
}

TEST(MainLoop, TheWheelScrollsThreeLinesAndAClickLeavesThePage) {
  ViewerMachine viewer(IssueText().Numbered(100).Source());
  StartUp();
  viewer.Keys("WheelDown WheelDown WheelUp");
  for (int top : {3, 6, 3}) {
    EXPECT_TRUE(ReadAndHandle());
    EXPECT_EQ(Viewer->TopOffset, top);
    EXPECT_EQ(Viewer->CurrentLine, top + 1);
  }
  const std::string screen = pc::text_snapshot();
  viewer.Keys("Click:20,10");
  EXPECT_TRUE(ReadAndHandle());
  EXPECT_EQ(pc::text_snapshot(), screen);
  Viewer->TopOffset = 1;
  Viewer->CurrentLine = 2;
  viewer.Keys("WheelUp");
  ReadAndHandle();
  EXPECT_EQ(Viewer->TopOffset, 0) << "the wheel stops at the first line";
  EXPECT_EQ(pc::text_row(25).substr(0, 9), " L:   23 ");
}

TEST(MainLoop, WithTheMouseOffTheWheelIsNeverSeen) {
  pc::Settings settings = Machine();
  settings.mouse = false;
  ViewerMachine viewer(IssueText().Numbered(100).Source(), settings);
  StartUp();
  viewer.Keys("WheelDown Down");
  ReadAndHandle();
  EXPECT_EQ(Viewer->TopOffset, 1) << "the key after the wheel is the first one read";
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(MainLoop, OutputKeysFollowTheOutputOptions) {
  // With nothing offered, P and T do nothing at all.
  IssueText t = IssueText().Numbered(30);
  t.Header += ".output none\n";
  ViewerMachine viewer(t.Source());
  StartUp();
  std::string screen = pc::text_snapshot();
  Press("p");
  Press("t");
  EXPECT_EQ(pc::text_snapshot(), screen);
}

TEST(MainLoop, OpensOnTheMenuAndEscShowsLineOne) {
  ViewerMachine viewer(SectionedIssue(4, 10).Source());
  viewer.Keys("Esc");
  StartUp();
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
  EXPECT_EQ(pc::text_row(2), "        Text of section 1, line 1");
}

TEST(MainLoop, MenuKeys) {
  ViewerMachine viewer(SectionedIssue(4, 30).Source());
  viewer.Keys("Esc");
  StartUp();
  viewer.Keys("Down Enter");
  Press("F10");
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(2));
  viewer.Keys("Down Enter");
  Press("m");
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(3));
  viewer.Keys("Down Enter");
  Press("Esc");
  EXPECT_EQ(Viewer->CurrentLine, SectionStart(4));
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(MainLoop, WithOneSectionMAndEscDoNotOpenTheMenu) {
  ViewerMachine viewer(SectionedIssue(1, 30).Source());
  StartUp();  // no menu at start-up: nothing to wait for
  EXPECT_EQ(pc::text_row(2), "        Text of section 1, line 1");
  EXPECT_TRUE(pc::text_row(1).ends_with("   <I>nfo, <M>enu")) << pc::text_row(1);
  std::string screen = pc::text_snapshot();
  Press("M");
  EXPECT_EQ(pc::text_snapshot(), screen);
  viewer.Keys("n");
  Press("Esc");  // the quit prompt instead
  EXPECT_EQ(pc::text_snapshot(), screen);
}

TEST(QuitPrompt, NoAndEscReturnWithTheStatusBarIntact) {
  for (const char* answer : {"N", "n", "Esc"}) {
    ViewerMachine viewer(IssueText().Numbered(30).Source());
    StartUp();
    std::string screen = pc::text_snapshot();
    viewer.Keys(std::string("x Down ") + answer);  // other keys are ignored
    Press("Esc");
    EXPECT_EQ(pc::text_snapshot(), screen) << answer;
    EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Hidden) << answer;
  }
}

TEST(QuitPrompt, ShowsThePresetAnswerUnderTheCursor) {
  ViewerMachine viewer(IssueText().Numbered(30).Source());
  StartUp();
  ShowQuitPrompt();
  EXPECT_EQ(core_test::AttrAt(1, 25), 0x07);
  EXPECT_EQ(core_test::AttrAt(17, 25), 0x07);
  // The prompt clears the whole row: no status text is left behind it.
  EXPECT_EQ(pc::text_row(25), "  Quit? (Y/N) Y");
  EXPECT_EQ(core_test::AttrAt(80, 25), 0x07);
  uint8_t column, row, first, last;
  GetCursor(column, row, first, last);
  EXPECT_EQ(column, 15);
  EXPECT_EQ(row, 25);
  EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Underline);
}

TEST(QuitPrompt, EnterAndYQuit) {
  for (const char* answer : {"Enter", "y", "Y"}) {
    EXPECT_EXIT(
        {
          ViewerMachine viewer(IssueText().Numbered(30).Source());
          StartUp();
          viewer.Keys(answer);
          QuitPrompt();
          std::exit(7);  // not reached
        },
        ::testing::ExitedWithCode(0), "")
        << answer;
  }
}

TEST(InfoWindow, ShowsTheInfoLinesAndPutsThePageBack) {
  ViewerMachine viewer(WithInfo(IssueText().Numbered(30)).Source());
  StartUp();
  std::string screen = pc::text_snapshot();
  ASSERT_TRUE(OpenInfoWindow());
  ExpectScreen("info_window");
  CloseWindow();
  EXPECT_EQ(pc::text_snapshot(), screen);
  viewer.Keys("x");
  Press("i");
  EXPECT_EQ(pc::text_snapshot(), screen);
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

// Every adapter and every row count the platform offers.
TEST(VideoSetUp, AdaptersAndRows) {
  struct Case {
    pc::Adapter adapter;
    int rows, expectedRows, adapterClass;
    bool blink;
  } cases[] = {
      {pc::Adapter::Vga, 25, 25, 3, false}, {pc::Adapter::Vga, 43, 43, 3, false},
      {pc::Adapter::Vga, 50, 50, 3, false}, {pc::Adapter::Ega, 25, 25, 3, false},
      {pc::Adapter::Ega, 43, 43, 3, false}, {pc::Adapter::Cga, 25, 25, 2, false},
      {pc::Adapter::Mono, 25, 25, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, class " + std::to_string(c.adapterClass));
    ViewerMachine viewer(IssueText().Numbered(100).Source(), Machine(c.adapter, c.rows));
    StartUp();
    EXPECT_EQ(Viewer->ScreenRows, c.expectedRows);
    EXPECT_EQ(Viewer->AdapterClass, c.adapterClass);
    EXPECT_EQ(pc::machine().video.blink, c.blink);
    EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Hidden);
    EXPECT_EQ(pc::text_row(c.expectedRows).substr(0, 4), " L: ");
    EXPECT_EQ(pc::text_row(c.expectedRows - 1), "        Line " + std::to_string(c.expectedRows - 2));
    Press("PgDn");
    EXPECT_EQ(Viewer->TopOffset, c.expectedRows - 3);
  }
}

// After a child program left mode 13h on, the set-up brings text mode back.
TEST(VideoSetUp, LeavesGraphicsModeForText) {
  ViewerMachine viewer(IssueText().Numbered(100).Source(), Machine(pc::Adapter::Vga, 50));
  StartUp();
  pc::set_video_mode(0x13);
  SetupVideo();
  EXPECT_TRUE(pc::is_text_mode());
  EXPECT_EQ(Viewer->ScreenRows, 25);
  EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Hidden);
  EXPECT_FALSE(pc::machine().video.blink);
}

}  // namespace
