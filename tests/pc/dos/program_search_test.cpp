#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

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

// An installed tree anywhere: the viewer in <root>/usr/bin finds the
// example programs in <root>/usr/libexec/vellum before the PATH; a viewer
// written into another folder finds those of the viewer it was made from.
TEST(ProgramSearch, CompanionFoldersComeBeforeThePathInTheirOrder) {
  TempDir root;
  pc::MachineGuard guard;
  const std::string folders[] = {"usr/bin", "usr/libexec/vellum", "made/bin", "made/libexec/vellum", "path"};
  enum { kOwn, kPrivate, kMadeFrom, kMadeFromPrivate, kPath, kNone };
  for (const std::string& f : folders) std::filesystem::create_directories(root / f);
  struct Case {
    std::vector<int> holding;  // the folders that hold a program named DEMO
    int found;
  };
  const Case cases[] = {
      {{kOwn, kPrivate, kMadeFrom, kPath}, kOwn},
      {{kPrivate, kMadeFrom, kPath}, kPrivate},
      {{kMadeFrom, kMadeFromPrivate, kPath}, kMadeFrom},
      {{kMadeFromPrivate, kPath}, kMadeFromPrivate},
      {{kPath}, kPath},
      {{}, kNone},
  };
  const std::string own = root / "usr/bin", made = root / "made/bin", path = root / "path";
  for (const Case& c : cases) {
    for (const std::string& f : folders) std::filesystem::remove(root / (f + "/demo"));
    for (int f : c.holding) root.write(folders[f] + "/demo", "#!/bin/sh\n", true);
    std::string expected = c.found == kNone ? "" : root / (folders[c.found] + "/demo");
    EXPECT_EQ(find_program_file("DEMO", own, made, path), expected) << "found in " << c.found;
  }
  // The private folders are named as paths, with no "..", once each; a
  // folder that does not exist and a relative one are left out.
  EXPECT_EQ(companion_folders(own, made),
            (std::vector<std::string>{own, root / "usr/libexec/vellum", made, root / "made/libexec/vellum"}));
  EXPECT_EQ(companion_folders(own, own), (std::vector<std::string>{own, root / "usr/libexec/vellum"}));
  EXPECT_EQ(companion_folders(path, "made/bin"), (std::vector<std::string>{path}));
  EXPECT_EQ(companion_folders(root / "nowhere", ""), (std::vector<std::string>{}));
}

// A module is found among the companions of the test program itself: the
// build tree keeps them in libexec/vellum beside bin/.
TEST(ProgramSearch, ModulesOfTheBuildTree) {
  std::string module = find_module("vellum-png.so");
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(module, std::filesystem::path(own_directory()).parent_path().string() + "/libexec/vellum/vellum-png.so");
  EXPECT_EQ(find_module("no-such-module.so"), "");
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
