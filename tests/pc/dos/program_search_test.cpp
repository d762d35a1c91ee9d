#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pc/dos/program_search.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace pc::dos;
using test_support::InDirectory;
using test_support::TempDir;

// The folder the reader happens to stand in never decides what runs: it is
// not searched, nor through "." or other relative entries of the PATH.
TEST(ProgramSearch, PathWithoutRegardToCaseNeverTheCurrentDirectory) {
  TempDir here, first, second;
  pc::MachineGuard guard;
  second.write("demoprog", "#!/bin/sh\n", true);
  mkdir((first / "DEMOPROG").c_str(), 0755);  // a directory of that name is passed over
  std::string path = first.path() + ":" + second.path();
  InDirectory in(here.path());
  EXPECT_EQ(fsearch("DEMOPROG", path), second / "demoprog");
  here.write("Demoprog", "local");
  mkdir((here / "rel").c_str(), 0755);
  here.write("rel/demoprog", "local", true);
  EXPECT_EQ(fsearch("DEMOPROG", path), second / "demoprog");
  EXPECT_EQ(fsearch("DEMOPROG", ".:rel::" + path), second / "demoprog");
  EXPECT_EQ(fsearch("DEMOPROG", ".:rel:"), "");
  EXPECT_EQ(fexpand("Demoprog"), here / "Demoprog");
  EXPECT_EQ(fsearch("NOSUCH", path), "");
  EXPECT_EQ(fsearch("", path), "");
}

// The viewer's own directory comes before the PATH.
TEST(ProgramSearch, OwnDirectoryFirst) {
  pc::MachineGuard guard;
  std::string probe = CHILD_PROBE_PATH;
  std::string dir = probe.substr(0, probe.rfind('/'));
  if (own_directory() != dir) GTEST_SKIP() << "the probe is not beside the test program";
  TempDir elsewhere;
  elsewhere.write("child_probe", "#!/bin/sh\n", true);
  EXPECT_EQ(fsearch("CHILD_PROBE", elsewhere.path()), probe);
  TempDir empty;
  EXPECT_EQ(fsearch("CHILD_PROBE", empty.path()), probe);
  // Standing in the own directory changes nothing.
  InDirectory in(dir);
  EXPECT_EQ(fsearch("CHILD_PROBE", elsewhere.path()), probe);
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
