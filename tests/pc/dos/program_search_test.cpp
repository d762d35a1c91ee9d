#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pc/dos/program_search.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace pc::dos;
using test_support::InDirectory;
using test_support::TempDir;

TEST(ProgramSearch, CurrentDirectoryThenPathWithoutRegardToCase) {
  TempDir here, first, second;
  pc::MachineGuard guard;
  second.write("plasma", "#!/bin/sh\n", true);
  mkdir((first / "PLASMA").c_str(), 0755);  // a directory of that name is passed over
  std::string path = first.path() + ":" + second.path();
  InDirectory in(here.path());
  EXPECT_EQ(fsearch("PLASMA", path), second / "plasma");
  here.write("Plasma", "local");
  EXPECT_EQ(fsearch("PLASMA", path), "Plasma");
  EXPECT_EQ(fexpand("Plasma"), here / "Plasma");
  EXPECT_EQ(fsearch("NOSUCH", path), "");
  EXPECT_EQ(fsearch("", path), "");
}

TEST(ProgramSearch, BesideTheOwnExecutableAfterThePath) {
  pc::MachineGuard guard;
  std::string probe = CHILD_PROBE_PATH;
  std::string dir = probe.substr(0, probe.rfind('/'));
  if (own_directory() != dir) GTEST_SKIP() << "the probe is not beside the test program";
  TempDir empty;
  EXPECT_EQ(fsearch("CHILD_PROBE", empty.path()), probe);
}

TEST(ProgramSearch, ExpandFoldsDotsAndDriveNames) {
  TempDir dir;
  pc::Settings s;
  s.swap_dir = dir.path();
  pc::MachineGuard guard(s);
  EXPECT_EQ(fexpand("/usr/./lib/../bin/x"), "/usr/bin/x");
  EXPECT_EQ(fexpand("c:\\games\\demo.exe"), "C:\\GAMES\\DEMO.EXE");
  EXPECT_EQ(fexpand("c:demo"), "C:\\DEMO");
}

}  // namespace
