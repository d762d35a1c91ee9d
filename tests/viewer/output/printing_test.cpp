#include "viewer/output/printing.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "pc/keyboard/keyboard.h"
#include "pc/printer/printer_port.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/output/output_fixture.h"

namespace {

using core_test::IssueText;
using output_test::BottomRow;
using output_test::FileExists;
using output_test::OutputMachine;
using output_test::Padded;
using output_test::ReadFile;
using output_test::TempDir;
using output_test::WithPrinter;

const std::string Esc = "\x1B";
const std::string FF = "\x0C";
const std::string CrLf = "\r\n";

std::string Times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The six header lines of sheet n.
std::string Header(int n) {
  std::string number = std::to_string(n);
  return std::string(73 - number.size(), ' ') + number + "." + Times(CrLf, 6);
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

IssueText NoMargin() {
  IssueText t;
  t.Header = ".title Print fixture\n.margin 0\n.output both\n";
  return t;
}

// A print job through the dialogue, on a file as the printer.
struct PrintJob {
  TempDir dir;
  std::string printer = dir.File("lpt1.prn");
  std::unique_ptr<OutputMachine> m;

  explicit PrintJob(const IssueText& issue) { m = std::make_unique<OutputMachine>(issue.Source(), WithPrinter(printer)); }
  // Family letter, page length, the answers to the pause and the
  // alternative characters questions, then any more keys.
  std::string Run(const char* family, int length, const char* pause = "N", const char* alt = "N",
                  const char* more = "") {
    m->Keys(std::string(family) + " W");
    m->Type(std::to_string(length));
    m->Keys(std::string("Enter ") + pause + " " + alt + " " + more);
    PrintRange();
    return ReadFile(printer);
  }
};

TEST(Printing, JobStartsWithPageLengthAndHeader) {
  {
    PrintJob job(NoMargin().Line("x"));
    std::string out = job.Run("H", 72);
    EXPECT_EQ(out.substr(0, 6 + 72 + 2 + 12), Esc + "&l72P" + std::string(72, ' ') + "1." + Times(CrLf, 6));
  }
  {
    PrintJob job(NoMargin().Line("x"));
    std::string out = job.Run("e", 66);  // lower case answers as well
    EXPECT_EQ(out.substr(0, 3), Esc + "C\x42");
  }
}

// Page length 13 leaves one text line per sheet; the last sheet is filled
// to the page length minus 6 and not ejected.
TEST(Printing, ShortPagesWholeStream) {
  IssueText issue = NoMargin().Line("one").Line("two").Line("three");
  struct Case {
    const char* family;
    std::string expected;
  } cases[] = {
      {"E", Esc + "C\x0D" + Header(1) + "one\r\n" + FF + Header(2) + "two\r\n" + FF + Header(3) + "three\r\n" +
                Times(CrLf, 6)},
      {"H", Esc + "&l13P" + Header(1) + "one\r\n" + Times(CrLf, 6) + Header(2) + "two\r\n" + Times(CrLf, 6) +
                Header(3) + "three\r\n" + Times(CrLf, 6)},
  };
  for (const Case& c : cases) {
    PrintJob job(issue);
    EXPECT_EQ(job.Run(c.family, 13), c.expected) << c.family;
  }
}

// 54 text lines on each 66-line sheet.
TEST(Printing, SheetsOfSixtySixLines) {
  IssueText issue = NoMargin();
  issue.Numbered(120);
  {
    PrintJob job(issue);
    std::string out = job.Run("E", 66).substr(3);
    ASSERT_EQ(Count(out, FF), 2);
    size_t first = out.find(FF), second = out.find(FF, first + 1);
    EXPECT_EQ(Count(out.substr(0, first), CrLf), 6 + 54);
    EXPECT_EQ(Count(out.substr(first, second - first), CrLf), 6 + 54);
    EXPECT_EQ(Count(out.substr(second), CrLf), 66);  // 12 lines, filled to 60 below the header
    EXPECT_NE(out.find(Header(3) + "Line 109\r\n"), std::string::npos);
  }
  {
    PrintJob job(issue);
    std::string out = job.Run("H", 66);
    EXPECT_EQ(Count(out, FF), 0);
    EXPECT_EQ(Count(out, CrLf), 3 * 66);
    EXPECT_NE(out.find("Line 54\r\n" + Times(CrLf, 6) + Header(2) + "Line 55\r\n"), std::string::npos);
  }
}

TEST(Printing, HighlightsAndBoxCharacters) {
  IssueText issue = NoMargin();
  issue.Line("\\x10it\\x11 \\x06b\\x05 \\x03u\\x04").Line("┌─┬┐ │║═╬ ╔╗╚╝├┤╠╣└┘┼ ╤");
  struct Case {
    const char* family;
    const char* alt;
    std::string highlights, boxes;
  } cases[] = {
      {"H", "N", Esc + "(s1Sit" + Esc + "(s0S " + Esc + "(s5Bb" + Esc + "(s0B " + Esc + "&dDu" + Esc + "&d@\r\n",
       "\xDA\xC4\xC2\xBF \xB3\xBA\xCD\xCE \xC9\xBB\xC8\xBC\xC3\xB4\xCC\xB9\xC0\xD9\xC5 \xD1\r\n"},
      {"E", "Y", Esc + "4it" + Esc + "5 " + Esc + "Eb" + Esc + "F " + Esc + "-" + std::string(1, '\x01') + "u" + Esc +
                     "-" + std::string(1, '\0') + "\r\n",
       "+-\xC2+ ||-+ +++++++++++ \xD1\r\n"},
  };
  for (const Case& c : cases) {
    PrintJob job(issue);
    std::string out = job.Run(c.family, 66, "N", c.alt);
    EXPECT_NE(out.find(Header(1) + c.highlights + c.boxes), std::string::npos) << c.family;
  }
}

// "~" and form feed start a new sheet, except "~" at the top of a sheet and
// on the line just before the first section.
TEST(Printing, PageBreaksInTheText) {
  struct Case {
    IssueText issue;
    int length;
    std::string body;  // the stream after the page-length sequence, up to the fill
  } cases[] = {
      {NoMargin().Line("one").Line("a\\pb").Line("c\\fd"), 66,
       Header(1) + "one\r\na" + FF + Header(2) + "b\r\nc" + FF + Header(3) + "d\r\n"},
      {NoMargin().Line("one").Line("\\ptwo"), 13, Header(1) + "one\r\n" + FF + Header(2) + "two\r\n"},
      {NoMargin().Line("intro").Line("\\p").Section("A").Line("a").Section("B").Line("b"), 66,
       Header(1) + "intro\r\n\r\na\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    PrintJob job(c.issue);
    std::string out = job.Run("E", c.length).substr(3);
    EXPECT_EQ(out.substr(0, c.body.size()), c.body);
    EXPECT_EQ(out.size() - c.body.size(), static_cast<size_t>(Count(out.substr(c.body.size()), CrLf) * 2))
        << "only the fill follows";
  }
}

TEST(Printing, ScreenOnlyLinesAndMarginAndLinks) {
  IssueText issue;
  issue.Header = ".title M\n.margin 3\n";
  issue.Line("-C-not printed").Line("[X:PLASMA]demo").Line(".runs - 4");
  PrintJob job(issue);
  std::string out = job.Run("E", 66);
  std::string expected = Header(1) + "   [X:PLASMA]demo\r\n   ----\r\n";
  EXPECT_EQ(out.substr(3, expected.size()), expected);
}

TEST(Printing, PauseAfterEachSheet) {
  PrintJob job(NoMargin().Line("one").Line("two").Line("three"));
  // The answers come while the questions wait: keys typed during printing
  // are read and dropped.
  std::string out = job.Run("E", 13, "Y", "N", "+10 Enter +10 N");
  EXPECT_EQ(out, Esc + "C\x0D" + Header(1) + "one\r\n" + FF + Header(2) + "two\r\n" + FF);
  EXPECT_TRUE(job.m->host->Showed(" Continue with next page ? (Y/N) Y "));
  EXPECT_FALSE(Printing->ContinueNext);  // kept as the next default
}

TEST(Printing, EscWhilePrintingStopsAtOnce) {
  PrintJob job(NoMargin().Numbered(200));
  std::string out = job.Run("E", 66, "N", "N", "Esc");
  EXPECT_EQ(out, Esc + "C\x42" + Header(1));
}

TEST(Printing, PageLengthIsAskedAgain) {
  PrintJob job(NoMargin().Line("x"));
  // Not a number: 66 again; 12 and -05: out of range, offered again as
  // numbers; each time the scope question comes again too.
  job.m->Keys("E W x Enter W 1 2 Enter W - 0 5 Enter W 2 0 Enter N N");
  PrintRange();
  EXPECT_EQ(ReadFile(job.printer).substr(0, 3), Esc + "C\x14");
  EXPECT_TRUE(job.m->host->Showed(" Printing page length: 66"));
  EXPECT_TRUE(job.m->host->Showed(" Printing page length: 12"));
  EXPECT_TRUE(job.m->host->Showed(" Printing page length: -5 "));
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(Printing, EscAtTheQuestionsSendsNothing) {
  for (const char* keys : {"Esc", "H Esc", "H W Esc"}) {
    PrintJob job(NoMargin().Line("x"));
    job.m->Keys(keys);
    PrintRange();
    EXPECT_EQ(ReadFile(job.printer), "") << keys;
  }
}

// A print command of the probe program.
std::string Probe(const std::string& args) { return std::string("|") + CHILD_PROBE_PATH + " " + args; }

// Answers the questions of a job: Epson, the whole issue, 66 lines, no
// pause, no alternative characters; then `more`.
void AnswerTheQuestions(OutputMachine& m, const std::string& more) {
  m.Keys("E W");
  m.Type("66");
  m.Keys("Enter N N " + more);
}

// A print command that fails is told on the bottom row, as the other
// printer messages are.
TEST(Printing, FailedCommandIsReported) {
  struct Case {
    const char* probe;
    const char* message;  // nullptr: none
  } cases[] = {
      {"exit 3", "  Print command failed (exit status 3).  Press Esc.  "},
      {"signal 9", "  Print command failed (signal 9).  Press Esc.  "},
      {"exit 0", nullptr},
  };
  for (const Case& c : cases) {
    OutputMachine m(NoMargin().Line("x").Source(), WithPrinter(Probe(c.probe)));
    AnswerTheQuestions(m, c.message ? "+5000 Esc" : "");  // the Esc for the message, long after the end
    PrintRange();
    if (c.message) {
      EXPECT_TRUE(m.host->Showed(c.message)) << c.probe;
      EXPECT_EQ(pc::headless_host()->beeps(), 1) << c.probe;
    } else {
      EXPECT_FALSE(m.host->Showed("Print command failed")) << c.probe;
    }
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << c.probe;
  }
}

// A command that reads nothing and lingers: Esc while the job waits for it
// (its pipe full in the middle of the job, or at the job's end) ends the
// wait at once, as Esc ends printing. The Esc is used up there, not left
// for the main loop (where it would open the menu), and the command is left
// to finish on its own.
TEST(Printing, EscWhileWaitingForTheCommand) {
  for (int lines : {3, 8000}) {  // the job fits the pipe; it fills it
    IssueText issue = NoMargin();
    issue.Numbered(lines);
    OutputMachine m(issue.Source(), WithPrinter(Probe("wait-exit 1200 0")));
    AnswerTheQuestions(m, "+300 Esc");
    auto start = std::chrono::steady_clock::now();
    PrintRange();
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << lines;
    EXPECT_FALSE(pc::key_in_buffer()) << lines;
    EXPECT_LT(waited, std::chrono::milliseconds(1000)) << lines << ": the command was waited for";
    EXPECT_FALSE(m.host->Showed("Print command failed")) << lines;
    // It finishes on its own and is reaped then.
    pid_t left = pc::printer_state().left_running;
    ASSERT_GT(left, 0) << lines;
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
      gone = kill(left, 0) != 0 && errno == ESRCH;  // a zombie would still answer
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << lines;
  }
}

// A set-up printer that is not there: the message, and after Esc the
// status bar as it was (the setting is there; it names the wrong thing).
TEST(Printing, PrinterNotReady) {
  TempDir dir;
  std::string printer = dir.File("no-such-dir/lpt1");
  OutputMachine m(NoMargin().Line("x").Source(), WithPrinter(printer));
  std::string statusBar = BottomRow();
  m.Keys("H Esc");  // the H is ignored: only Esc ends the message
  PrintRange();
  EXPECT_EQ(pc::headless_host()->beeps(), 1);
  EXPECT_TRUE(m.host->Showed("  Printer not ready.  Press Esc.  "));
  EXPECT_FALSE(FileExists(printer));
  EXPECT_EQ(BottomRow(), statusBar);
}

// With no printer set up at all, the same message, and after Esc a line
// that says where one is set up.
TEST(Printing, NoPrinterSetUpNamesTheSetting) {
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  OutputMachine m(NoMargin().Line("x").Source(), core_test::Machine());
  if (PrinterReady()) GTEST_SKIP() << "this machine has a printer of its own";
  m.Keys("Esc");
  PrintRange();
  EXPECT_TRUE(m.host->Showed("  Printer not ready.  Press Esc.  "));
  EXPECT_EQ(BottomRow(), Padded(" No printer is set up: VELLUM_PRINTER names one (a device, a file, |command) "));
}

// After a job the bottom row says how many pages went where.
TEST(Printing, SaysHowManyPagesWentWhere) {
  TempDir dir;
  std::string file = dir.File("lpt1.prn"), teed = dir.File("teed.prn");
  struct Case {
    std::string printer;
    const char* more;  // keys after the questions
    std::string said;
  } cases[] = {
      {file, "", " Printed 3 pages to the file " + file},
      {"|tee " + teed, "", " Printed 3 pages to the command tee " + teed},
      {"/dev/null", "", " Printed 3 pages to the printer /dev/null"},
      {file, "Esc", " Printing stopped: 1 page sent to the file " + file},
  };
  for (const Case& c : cases) {
    OutputMachine m(NoMargin().Line("one").Line("two").Line("three").Source(), WithPrinter(c.printer));
    m.Keys("E W");
    m.Type("13");
    m.Keys(std::string("Enter N N ") + c.more);
    PrintRange();
    EXPECT_EQ(BottomRow(), Padded(c.said)) << c.printer << " " << c.more;
  }
  EXPECT_EQ(Count(ReadFile(teed), Header(1)), 1) << "the command had the job";
}

}  // namespace
