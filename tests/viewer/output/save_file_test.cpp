#include "viewer/output/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/machine_guard.h"
#include "tests/viewer/output/output_fixture.h"
#include "viewer/output/output_scope.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"

namespace {

using core_test::IssueText;
using output_test::FileExists;
using output_test::OutputMachine;
using output_test::ReadFile;
using output_test::TempDir;

std::string ExpectedPath(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/expected/" + name;
}

// Everything the saved layout has to handle, in one issue.
IssueText FixtureIssue() {
  IssueText t;
  t.Header = ".title Save fixture\n.margin 4\n.output both\n";
  t.Line("Plain text");
  t.Line("");
  t.Line("A \\1bold\\0, \\2second\\0 and \\3third\\0 word");
  t.Line("Tab\\there, form\\ffeed, page\\pmark");
  t.Line("-C-Only on the screen");
  t.Line("[X:PLASMA]The plasma demo");
  t.Line("┌──┐ box │ é");
  t.Line(".runs ═ 10 - 3");
  t.Line("\\x10raw codes\\x11 and \\x05five");
  t.Line("Last line");
  return t;
}

void Save(OutputMachine& m, const char* scope, const std::string& name, const char* more = "") {
  m.Keys(scope);
  m.Type(name);
  m.Keys(std::string("Enter ") + more);
  SaveToFile();
}

TEST(SaveToFile, WritesTheSavedLayout) {
  OutputMachine m(FixtureIssue().Source());
  TempDir dir;
  std::string out = dir.File("whole.txt");
  Save(m, "W", out);
  EXPECT_EQ(ReadFile(out), ReadFile(ExpectedPath("saved_whole.txt")));
}

TEST(SaveToFile, ScopesAndTheNameOfferedAgain) {
  IssueText issue;
  issue.Header = ".title Scopes\n.margin 0\n";
  issue.Line("intro").Section("A").Numbered(3, "a").Section("B").Numbered(40, "b");
  OutputMachine m(issue.Source());
  TempDir dir;
  std::string out = dir.File("s.txt");
  Viewer->CurrentLine = 6, Viewer->TopOffset = 5;  // in section B
  Save(m, "Enter", out);  // Enter: the section
  std::string expected = "\r\n\r\n";
  for (int i = 1; i <= 40; ++i) expected += "b " + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadFile(out), expected);

  // The screen on the last page, cut at LineCount; the name is offered
  // again, so Enter alone takes it (and the overwrite question's Enter).
  Viewer->TopOffset = 40, Viewer->CurrentLine = 41;  // lines 41..63 cut to 44
  m.Keys("C Enter Enter");
  SaveToFile();
  EXPECT_EQ(ReadFile(out), "\r\n\r\nb 37\r\nb 38\r\nb 39\r\nb 40\r\n");
}

TEST(SaveToFile, WithoutSectionsTheSectionIsTheWholeIssue) {
  OutputMachine m(IssueText().Numbered(3).Source());
  TempDir dir;
  std::string out = dir.File("n.txt");
  Save(m, "S", out);
  EXPECT_EQ(ReadFile(out), "\r\n\r\n        Line 1\r\n        Line 2\r\n        Line 3\r\n");
}

TEST(SaveToFile, OverwriteQuestion) {
  struct Case {
    const char* answer;
    bool overwritten;
  } cases[] = {{"N", false}, {"Esc", false}, {"x Enter", true}, {"y", true}};
  for (const Case& c : cases) {
    OutputMachine m(IssueText().Line("new text").Source());
    TempDir dir;
    std::string out = dir.File("old.txt");
    std::ofstream(out) << "old text";
    Save(m, "W", out, c.answer);
    EXPECT_TRUE(m.host->Showed(" File already exists, Overwrite? (Y/N) Y ")) << c.answer;
    EXPECT_EQ(ReadFile(out), c.overwritten ? "\r\n\r\n        new text\r\n" : "old text") << c.answer;
  }
}

// Esc while writing: a new file goes again; a file that was there is kept
// as it was, and no temporary file is left beside it.
TEST(SaveToFile, EscWhileWritingLosesNothing) {
  IssueText issue;
  issue.Numbered(3000);
  for (bool existed : {false, true}) {
    OutputMachine m(issue.Source());
    TempDir dir;
    std::string out = dir.File("big.txt");
    if (existed) std::ofstream(out) << "precious";
    Save(m, "W", out, existed ? "Y Esc" : "Esc");
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
    if (existed) EXPECT_EQ(ReadFile(out), "precious");
    else EXPECT_FALSE(FileExists(out));
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir.path + "' | grep -v '^big.txt$')\"").c_str()), 0)
        << "something left beside the file";
  }
}

// Saving over a file keeps its mode and, where allowed, its owner.
TEST(SaveToFile, ReplacementKeepsOwnerAndMode) {
  OutputMachine m(IssueText().Line("new text").Source());
  TempDir dir;
  std::string out = dir.File("kept.txt");
  std::ofstream(out) << "old text";
  chmod(out.c_str(), 0640);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(out.c_str(), 4321, 4322), 0);
  }
  Save(m, "W", out, "Y");
  struct stat st;
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(ReadFile(out), "\r\n\r\n        new text\r\n");
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

TEST(SaveToFile, WriteAndCreateErrors) {
  IssueText issue;
  issue.Numbered(300);
  {
    OutputMachine m(issue.Source());
    Save(m, "W", "/dev/full", "Y +10 Esc");  // the Esc comes after the writing
    EXPECT_TRUE(m.host->Showed("  File write error.  Press Esc.  "));
  }
  {
    OutputMachine m(issue.Source());
    Save(m, "W", "/nonexistent-dir/x.txt", "Esc");
    EXPECT_TRUE(m.host->Showed("  Cannot create /nonexistent-dir/x.txt.  Press Esc.  "));
  }
  {
    OutputMachine m(issue.Source());  // nothing can be created here, not even by root
    Save(m, "W", "/proc/vellum-save.txt", "Esc");
    EXPECT_TRUE(m.host->Showed("  Cannot create /proc/vellum-save.txt.  Press Esc.  "));
  }
  if (geteuid() != 0) {  // root writes into read-only directories
    OutputMachine m(issue.Source());
    TempDir dir;
    chmod(dir.path.c_str(), 0500);
    Save(m, "W", dir.File("x.txt"), "Esc");
    EXPECT_TRUE(m.host->Showed("Cannot create "));
    chmod(dir.path.c_str(), 0700);
  }
}

TEST(OutputScope, EscKeepsTheRange) {
  OutputMachine m(IssueText().Numbered(100).Source());
  Finder->RangeFirst = 7, Finder->RangeLast = 9;
  m.Keys("q F10 Esc");
  ChooseOutputScope();
  EXPECT_TRUE(PromptCancelled());
  EXPECT_EQ(Finder->RangeFirst, 7);
  EXPECT_EQ(Finder->RangeLast, 9);
  EXPECT_TRUE(m.host->Showed(" <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S "));
}

}  // namespace
