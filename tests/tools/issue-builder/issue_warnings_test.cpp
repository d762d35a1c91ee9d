#include "tools/issue-builder/issue_warnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/issue-builder/builder_test_support.h"

namespace {

using builder_test::Build;
using builder_test::BuildResult;

std::string Warnings(const BuildResult& built, const builder::ProgramPlaces& places = {}) {
  if (!built.ok) return "does not build:\n" + built.Messages();
  std::string all;
  for (const builder::Diagnostic& d : builder::IssueWarnings(built.issue, built.image.data(), places))
    all += builder::FormatDiagnostic(d) + "\n";
  return all;
}

std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

// A line is measured as the screen shows it: the margin counts, hidden
// prefixes, highlight codes and page-break marks do not, tabs are eight.
TEST(IssueWarnings, TextWiderThanTheScreen) {
  struct Case {
    std::string source;
    const char* expected;  // the warnings, or "" for none
  } cases[] = {
      {".margin 8\n" + Repeat('a', 72), ""},
      {".margin 8\n" + Repeat('a', 73),
       "t.issue:3: warning: the line is 81 columns wide with the margin of 8; the screen shows 80 and the reader "
       "must scroll sideways for the rest\n"},
      {".margin 0\n" + Repeat('a', 80), ""},
      {".margin 8\n\\1" + Repeat('a', 70) + "\\0\\p\\2b\\0", ""},
      {".margin 8\n[X:PLASMA]" + Repeat('a', 72), ""},
      {".margin 8\n-C-" + Repeat('a', 72), ""},
      {".margin 8\n\\t" + Repeat('a', 65), "t.issue:3: warning: the line is 81 columns wide with the margin of 8; "
                                           "the screen shows 80 and the reader must scroll sideways for the rest\n"},
      {".margin 8\n.runs ─ 200", ""},
  };
  builder::ProgramPlaces places;
  places.carried = {"plasma"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Warnings(Build(".title T\n" + c.source, "t.issue"), places), c.expected);
  }
}

class IssueWarningsWithFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path();
    ASSERT_FALSE(dir_.empty());
  }
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  BuildResult BuildFile(const std::string& name) {
    BuildResult r;
    r.ok = builder::ReadIssueSource(dir_ + "/" + name, r.issue, r.diagnostics) &&
           builder::BuildImage(r.issue, r.image, r.diagnostics);
    return r;
  }
  test_support::TempDir folder_;  // removed with what the test wrote
  std::string dir_;
};

// A listing may be as wide as it is: the reader scrolls it on purpose.
TEST_F(IssueWarningsWithFiles, ListingsAreNotMeasured) {
  Write("wide.c", Repeat('x', 120) + "\n");
  Write("a.issue", ".title T\n.include-listing wide.c\n");
  EXPECT_EQ(Warnings(BuildFile("a.issue")), "");
}

// A link is found as the viewer will find it: a program the page carries,
// or a file beside the viewer or on PATH, in any letter case, with .com or
// .exe as the viewer adds them; a name with a directory part is the
// reader's to find.
TEST_F(IssueWarningsWithFiles, LinkedProgramsThatAreNowhere) {
  ::mkdir((dir_ + "/viewer").c_str(), 0755);
  ::mkdir((dir_ + "/path").c_str(), 0755);
  Write("viewer/plasma", "", 0755);
  Write("path/Tool.exe", "", 0755);
  builder::ProgramPlaces places{dir_ + "/viewer", "/nonexistent:" + dir_ + "/path", {"glide1"}, ""};
  struct Case {
    const char* link;
    bool warned;
  } cases[] = {
      {"[X:PLASMA]x", false},   {"[X-P:glide1 a b]x", false}, {"[X:TOOL]x", false},
      {"[X:sub/thing]x", false}, {"[X:NOSUCH]x", true},       {"[X:GLIDE2]x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Write("a.issue", std::string(".title T\n") + c.link + "\n");
    std::string warnings = Warnings(BuildFile("a.issue"), places);
    EXPECT_EQ(!warnings.empty(), c.warned) << warnings;
    if (c.warned) {
      EXPECT_NE(warnings.find(dir_ + "/a.issue:2: warning: the link runs "), std::string::npos) << warnings;
      EXPECT_NE(warnings.find("where the viewer looks (" + dir_ + "/viewer) or on PATH"), std::string::npos) << warnings;
    }
  }
}

// A section whose lines are all blank (empty, blanks, tabs, page marks,
// runs of blanks) shows nothing; a screen-only line or coloured runs show.
TEST_F(IssueWarningsWithFiles, SectionsThatShowNothing) {
  Write("a.issue",
        ".title T\n"
        ".section Empty\n"
        "\n"
        "   \\t\\p\n"
        ".runs 20h 10\n"
        ".section Screen only\n"
        "-C-shown\n"
        ".section Coloured\n"
        ".attr-runs 1Fh 20h 8\n"
        ".section Hidden link\n"
        "[X:PLASMA]\n");
  builder::ProgramPlaces places;
  places.carried = {"plasma"};
  EXPECT_EQ(Warnings(BuildFile("a.issue"), places),
            dir_ + "/a.issue:2: warning: the section shows nothing: every one of its lines is blank\n" + dir_ +
                "/a.issue:10: warning: the section shows nothing: every one of its lines is blank\n");
}

// The second pull of one file, by whatever name, is said once, where it
// happens, naming the first.
TEST_F(IssueWarningsWithFiles, AFileIncludedTwice) {
  Write("part.txt", "text\n");
  Write("code.c", "int x;\n");
  ::mkdir((dir_ + "/sub").c_str(), 0755);
  Write("sub/other.txt", ".include ../part.txt\n");
  Write("a.issue",
        ".title T\n"
        ".include part.txt\n"
        ".include sub/other.txt\n"
        ".include ./part.txt\n"
        ".include-listing code.c\n"
        ".include-listing code.c\n");
  EXPECT_EQ(Warnings(BuildFile("a.issue")),
            dir_ + "/sub/other.txt:1: warning: " + dir_ + "/sub/../part.txt is included a second time; it was included first at " +
                dir_ + "/a.issue:2\n" + dir_ + "/a.issue:6: warning: " + dir_ +
                "/code.c is included a second time; it was included first at " + dir_ + "/a.issue:5\n");
}

}  // namespace
