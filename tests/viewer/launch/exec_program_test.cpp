#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_time.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/launch/launch_fixture.h"
#include "viewer/launch/program_exec.h"

namespace {

using launch_test::Record;
using launch_test::Text;
using test_support::InDirectory;
using test_support::TempDir;

// PATH for one scope.
class PathIs {
 public:
  explicit PathIs(const std::string& path) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathIs() {
    if (had_) setenv("PATH", old_.c_str(), 1);
    else unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// A launch unit on a bare machine, hooks bound to the recorder.
class ExecFixture {
 public:
  ExecFixture() : guard_(launch_test::LaunchMachine(swapDir_)) {
    Record = launch_test::HookRecord();
    ProgramExecStartUp();
    ProgramExec->SwapInit = launch_test::RecordInit;
    ProgramExec->SwapExec = launch_test::RecordExec;
    ProgramExec->SwapDone = launch_test::RecordDone;
  }
  const TempDir& SwapDir() const { return swapDir_; }

 private:
  TempDir swapDir_;
  pc::MachineGuard guard_;
};

// Sets a file's modification time to noon of a local date.
void SetFileDate(const std::string& path, int year, int month, int day) {
  struct tm tm = {};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = 12;
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  struct timeval times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST(ExecProgram, ProgramSearch) {
  struct Case {
    const char* name;
    const char* in_cwd;   // file made in the current directory ("" none)
    const char* on_path;  // file made in a PATH directory
    const char* expected; // what is run: "=" the name unchanged, "cwd/x" or "path/x"
  } cases[] = {
      // The current directory is never searched: a file there of the
      // link's name does not run instead of the one on the PATH.
      {"DEMO", "demo", "demo", "path/demo"},
      {"DEMO", "demo.exe", "demo.exe", "path/demo.exe"},  // DEMO, DEMO.com fail; DEMO.exe found
      {"DEMO", "", "Demo", "path/Demo"},
      {"DEMO", "", "demo.com", "path/demo.com"},
      {"DEMO", "", "demo.exe", "path/demo.exe"},
      {"DEMO.EXE", "", "demo.exe.com", "="},    // an extension given: no retries
      {"NOSUCH", "", "", "="},
  };
  for (const Case& c : cases) {
    ExecFixture f;
    TempDir cwd, path;
    if (*c.in_cwd) cwd.write(c.in_cwd, "#!/bin/sh\n", true);
    if (*c.on_path) path.write(c.on_path, "#!/bin/sh\n", true);
    InDirectory in(cwd.path());
    PathIs p(path.path());
    ExecProgram(Str(c.name), Str("a b"), false);
    std::string expected = c.expected;
    if (expected == "=") expected = c.name;
    else if (expected.rfind("cwd/", 0) == 0) expected = cwd / expected.substr(4);
    else expected = path / expected.substr(5);
    EXPECT_EQ(Record.Program, expected) << c.name;
    EXPECT_EQ(Record.CommandLine, "a b");
    EXPECT_EQ(Record.Inits, 1);
    EXPECT_EQ(Record.Dones, 1);
  }
}

// Without the hooks: a name that is nowhere is reported as not found, and a
// real child runs under its expanded path.
TEST(ExecProgram, PlainExecResults) {
  ExecFixture f;
  TempDir cwd, out;
  InDirectory in(cwd.path());
  std::string probe = CHILD_PROBE_PATH;
  PathIs p(probe.substr(0, probe.rfind('/')));
  ExecProgram(Str("DEMO.EXE"), Str(""), true);
  EXPECT_EQ(ProgramExec->ExecResult, kExecNotFound);
  ShortString line = Str("args ");
  AppendText(line, (out / "args").c_str());
  AppendText(line, " One two");
  ExecProgram(Str("CHILD_PROBE"), line, true);
  EXPECT_EQ(ProgramExec->ExecResult, kExecRan);
  EXPECT_EQ(test_support::read_file(out / "args"), "One\ntwo\n");
  EXPECT_EQ(Record.Inits, 0);  // NoSwap: no hook is called
  EXPECT_EQ(Record.Execs, 0);
}

TEST(ExecProgram, StaleSwapFiles) {
  struct Case {
    int today_month, today_day, file_month, file_day;
    bool stale;
  } cases[] = {
      {3, 10, 3, 10, false}, {3, 10, 3, 9, false}, {3, 10, 3, 8, true},  {3, 10, 3, 7, true},
      {3, 1, 2, 28, false},  {3, 1, 1, 31, true},  {3, 5, 2, 20, false}, {1, 1, 12, 31, false},
  };
  ExecFixture f;
  for (const Case& c : cases) {
    ASSERT_TRUE(pc::dos::set_date(2024, c.today_month, c.today_day));
    pc::dos::DateTime t;
    t.year = 2024, t.month = c.file_month, t.day = c.file_day;
    EXPECT_EQ(IsStaleSwapFile(pc::dos::pack_time(t)), c.stale)
        << c.today_month << "/" << c.today_day << " file " << c.file_month << "/" << c.file_day;
  }
}

// The digit search in the root of drive C: (the host drive is no fixed disk).
TEST(ExecProgram, SwapFileDigitSearch) {
  ExecFixture f;
  const TempDir& c = f.SwapDir();
  ASSERT_TRUE(pc::dos::set_date(2024, 6, 20));
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap1.$$$");

  c.write("zkswap1.$$$", "");  // today's: taken
  SetFileDate(c / "zkswap1.$$$", 2024, 6, 20);
  c.write("zkswap2.$$$", "");  // three days old: deleted and reused
  SetFileDate(c / "zkswap2.$$$", 2024, 6, 17);
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap2.$$$");
  EXPECT_FALSE(test_support::exists(c / "zkswap2.$$$"));
  EXPECT_TRUE(test_support::exists(c / "zkswap1.$$$"));

  // The digit carries over; a stale entry that cannot be deleted moves it on.
  mkdir((c / "zkswap2.$$$").c_str(), 0755);
  SetFileDate(c / "zkswap2.$$$", 2024, 1, 1);
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap3.$$$");

  for (char d = '3'; d <= '9'; ++d) {  // today's, all of them: taken
    const std::string name = std::string("zkswap") + d + ".$$$";
    c.write(name, "");
    SetFileDate(c / name, 2024, 6, 20);
  }
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap9.$$$");  // 9 whether or not it exists
}

// A swap file as a running viewer holds it: open, with its lock taken.
class SwapFileInUse {
 public:
  explicit SwapFileInUse(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot hold " << path;
  }
  ~SwapFileInUse() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_;
};

// Just after start-up the swap files whose owner is gone (their lock is free) go,
// whatever their date, so that names do not creep upward after a viewer
// was killed; the ones in use stay.
TEST(ExecProgram, SwapFilesWhoseOwnerIsGoneAreRemoved) {
  ExecFixture f;
  const TempDir& c = f.SwapDir();
  ASSERT_TRUE(pc::dos::set_date(2024, 6, 20));
  c.write("zkswap1.$$$", "left by a killed viewer");
  SetFileDate(c / "zkswap1.$$$", 2024, 6, 20);
  SwapFileInUse second(c / "zkswap2.$$$");
  c.write("zkswap3.$$$", "");
  mkdir((c / "zkswap4.$$$").c_str(), 0755);
  c.write("zkswap.txt", "not a swap file");
  RemoveOrphanedSwapFiles();
  EXPECT_FALSE(test_support::exists(c / "zkswap1.$$$"));
  EXPECT_TRUE(test_support::exists(c / "zkswap2.$$$"));
  EXPECT_FALSE(test_support::exists(c / "zkswap3.$$$"));
  EXPECT_TRUE(test_support::exists(c / "zkswap4.$$$"));
  EXPECT_TRUE(test_support::exists(c / "zkswap.txt"));
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap1.$$$");
}

// A swap file in use is never deleted by the date test, however old it is:
// its viewer has run a program for days.
TEST(ExecProgram, SwapFileInUseIsNeverStale) {
  ExecFixture f;
  const TempDir& c = f.SwapDir();
  ASSERT_TRUE(pc::dos::set_date(2024, 6, 20));
  SwapFileInUse first(c / "zkswap1.$$$");
  SetFileDate(c / "zkswap1.$$$", 2024, 6, 1);
  ChooseSwapFile();
  EXPECT_EQ(Text(ProgramExec->SwapFilePath), "C:\\zkswap2.$$$");
  EXPECT_TRUE(test_support::exists(c / "zkswap1.$$$"));
}

TEST(ExecProgram, SwapDriveFollowsTheCurrentDrive) {
  ExecFixture f;
  TempDir floppy, second;
  pc::dos::add_drive('A', floppy.path(), pc::dos::kFloppyMedia);
  pc::dos::add_drive('D', second.path(), pc::dos::kFixedDiskMedia);
  struct Case {
    int drive;
    bool drive_c;
    const char* path;
  } cases[] = {
      {0, true, "C:\\"}, {3, true, "D:\\"}, {pc::kHostDrive, true, "C:\\"}, {0, false, "A:\\"},
  };
  for (const Case& c : cases) {
    if (!c.drive_c) pc::dos::remove_drive('C');
    ASSERT_TRUE(pc::dos::set_current_drive(c.drive));
    ProgramExec->SwapFileName[kSwapDigitIndex] = '1';
    ChooseSwapFile();
    EXPECT_EQ(Text(ProgramExec->SwapFilePath), std::string(c.path) + "zkswap1.$$$") << c.drive << c.drive_c;
    EXPECT_EQ(pc::dos::current_drive(), c.drive);  // the current drive is given back
  }
  EXPECT_FALSE(IsFixedDisk());  // still on the floppy
}

// With NoSwap the hooks stay silent, but stale swap files still go.
TEST(ExecProgram, NoSwapStillCleansUp) {
  ExecFixture f;
  ASSERT_TRUE(pc::dos::set_date(2024, 6, 20));
  f.SwapDir().write("zkswap1.$$$", "");
  SetFileDate(f.SwapDir() / "zkswap1.$$$", 2024, 6, 1);
  ExecProgram(Str("/nonexistent/NOTHING"), Str(""), true);
  EXPECT_EQ(ProgramExec->ExecResult, kExecNotFound);
  EXPECT_FALSE(test_support::exists(f.SwapDir() / "zkswap1.$$$"));
  EXPECT_EQ(Record.Inits, 0);
}

}  // namespace
