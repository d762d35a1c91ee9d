/*
 * Checks how a link line is taken apart and how one is recognised. ParseLink works in place: its
 * text argument comes back as the program name, its second argument receives the program's
 * arguments, and the options go to the shared ProgramExec. The parse tests therefore call
 * ProgramExecStartUp before they use ProgramExec.
 */
#include <gtest/gtest.h>

#include "tests/support/machine_guard.h"
#include "tests/viewer/launch/launch_fixture.h"
#include "viewer/launch/launch_list.h"
#include "viewer/launch/program_exec.h"

namespace {

using launch_test::Text;

TEST(ParseLink, LinkForms) {
  struct Case {
    const char* link;
    // Expected in capitals, while arguments keep their case: "[X:prog Abc]" gives "PROG" and
    // "Abc".
    const char* program;
    const char* arguments;
    // Set by -P and -S in either case and order, with or without a blank after the X.
    bool noPause, noSwap;
  } cases[] = {
      {"[X:DEMO.EXE]", "DEMO.EXE", "", false, false},
      {"[X:DEMO A1]", "DEMO", "A1", false, false},
      {"[X -P:DEMO.EXE]", "DEMO.EXE", "", true, false},
      {"[X-S -P:DEMO.EXE]", "DEMO.EXE", "", true, true},
      {"[X -s -p:PROG.EXE  one two]visible text", "PROG.EXE", "one two", true, true},
      {"[X:prog Abc]", "PROG", "Abc", false, false},
      {"[X -Q:DEMO]", "DEMO", "", false, false},            // other letters do nothing
      {"[X -P -S -P:DEMO]", "DEMO", "", true, true},       // a third option is ignored text
      {"[X junk:DEMO]", "DEMO", "", false, false},          // text before the colon is ignored
      {"[X:DEMO    ]", "DEMO", "", false, false},          // blanks only: no arguments
      {"[X:c:\\games\\demo x]", "C:\\GAMES\\DEMO", "x", false, false},
      {"[X:DEMO", "DEMO", "", false, false},               // no "]": the text runs to the end
      {"[XDEMO]", "", "", false, false},                   // no ":": no program
      {"[X:]", "]", "", false, false},                     // the "]" must stand two after the colon
      {"[X", "", "", false, false},
  };
  pc::MachineGuard guard;
  ProgramExecStartUp();
  for (const Case& c : cases) {
    ShortString text = Str(c.link);
    // Old text must vanish even for "[X", which has no arguments to store.
    ArgumentText arguments = MakeString<kMaxArgumentText>("stale");
    // Both start true, so a case expecting false passes only if ParseLink clears them itself.
    ProgramExec->NoPause = ProgramExec->NoSwap = true;
    ParseLink(text, arguments);
    EXPECT_EQ(Text(text), c.program) << c.link;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arguments.Chars), arguments.Length), c.arguments) << c.link;
    EXPECT_EQ(ProgramExec->NoPause, c.noPause) << c.link;
    EXPECT_EQ(ProgramExec->NoSwap, c.noSwap) << c.link;
  }
}

TEST(ParseLink, ArgumentTextIsCutAt81) {
  pc::MachineGuard guard;
  ProgramExecStartUp();
  // Of the 100 argument characters, 81 are kept and 19 dropped.
  std::string link = "[X:DEMO " + std::string(100, 'a') + "]";
  ShortString text = Str(link.c_str());
  ArgumentText arguments;
  ParseLink(text, arguments);
  EXPECT_EQ(arguments.Length, 81);
}

TEST(IsLinkLine, OnlyLinesThatBeginWithTheMarker) {
  core_test::IssueText issue;
  issue.Line("[X:DEMO.EXE]A link")
      .Line("Text with [X:DEMO] later is not a link")
      .Line(".runs [ 1 X 1 : 1 ] 1")
      .Line("[X-P:OTHER]Another");
  // Declared before the viewer, so it is destroyed after it.
  test_support::TempDir dir;
  core_test::ViewerMachine viewer(issue.Source(), launch_test::LaunchMachine(dir));
  EXPECT_TRUE(IsLinkLine(1));
  EXPECT_FALSE(IsLinkLine(2));
  EXPECT_FALSE(IsLinkLine(3));  // a run-length line never is
  EXPECT_TRUE(IsLinkLine(4));
  // The issue has four lines, counted from 1, so 5 and 0 lie just outside it and must give false.
  EXPECT_FALSE(IsLinkLine(5));
  EXPECT_FALSE(IsLinkLine(0));
}

}  // namespace
