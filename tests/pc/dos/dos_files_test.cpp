#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_time.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace pc::dos;
using test_support::TempDir;

pc::Settings swap_in(const TempDir& dir) {
  pc::Settings s;
  s.swap_dir = dir.path();
  return s;
}

TEST(DosFiles, CreateWriteSeekReadOnDriveC) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  uint16_t h = 0, done = 0;
  ASSERT_EQ(create_file("C:\\zkswap1.$$$", kAttrHidden | kAttrSystem, h), kDosOk);
  const char text[] = "swap area bytes";
  ASSERT_EQ(write_file(h, text, sizeof text, done), kDosOk);
  EXPECT_EQ(done, sizeof text);
  uint32_t at = 99;
  ASSERT_EQ(seek_file(h, 0, kSeekFromStart, at), kDosOk);
  EXPECT_EQ(at, 0u);
  char back[64] = {};
  ASSERT_EQ(read_file(h, back, sizeof back, done), kDosOk);
  EXPECT_EQ(done, sizeof text);  // a short read at the end of the file
  EXPECT_STREQ(back, text);
  EXPECT_EQ(close_file(h), kDosOk);
  EXPECT_EQ(close_file(h), kDosInvalidHandle);

  struct stat st;
  ASSERT_EQ(stat((dir / "zkswap1.$$$").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, static_cast<off_t>(sizeof text));
}

// Creation never reuses an existing name and never follows a link.
TEST(DosFiles, CreateIsExclusiveAndRefusesLinks) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  dir.write("taken", "keep me");
  std::string target = dir / "target";
  ASSERT_EQ(symlink(target.c_str(), (dir / "link").c_str()), 0);
  uint16_t h = 0;
  EXPECT_EQ(create_file("C:\\taken", 0, h), kDosFileExists);
  EXPECT_NE(create_file("C:\\link", 0, h), kDosOk);
  EXPECT_FALSE(test_support::exists(target));
  EXPECT_EQ(test_support::read_file(dir / "taken"), "keep me");
}

TEST(DosFiles, NamesMatchWithoutRegardToCase) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  dir.write("Demo.Exe", "MZ");
  uint16_t h = 0;
  ASSERT_EQ(open_file("C:\\DEMO.EXE", kOpenRead, h), kDosOk);
  close_file(h);
  SearchRec found;
  ASSERT_EQ(find_first("c:\\demo.exe", kAttrAnyFile, found), kDosOk);
  EXPECT_EQ(found.name, "Demo.Exe");
  EXPECT_EQ(found.size, 2);
  EXPECT_EQ(delete_file("C:\\DEMO.EXE"), kDosOk);
  EXPECT_EQ(find_first("C:\\DEMO.EXE", kAttrAnyFile, found), kDosNoMoreFiles);
  EXPECT_EQ(open_file("C:\\DEMO.EXE", kOpenRead, h), kDosFileNotFound);
  EXPECT_EQ(open_file("C:\\NODIR\\DEMO.EXE", kOpenRead, h), kDosPathNotFound);
  // Every part of a path matches so, not only the last.
  mkdir((dir / "games").c_str(), 0755);
  dir.write("games/plasma", "x");
  ASSERT_EQ(find_first(dir.path() + "/GAMES/PLASMA", kAttrAnyFile, found), kDosOk);
  EXPECT_EQ(found.name, "plasma");
}

TEST(DosFiles, FindFirstReportsTimeAndSkipsDirectoriesOutsideTheMask) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  std::string file = dir.write("old.txt", "x");
  mkdir((dir / "sub").c_str(), 0755);
  struct tm tm = {};
  tm.tm_year = 2021 - 1900, tm.tm_mon = 2, tm.tm_mday = 14, tm.tm_hour = 9, tm.tm_min = 30;
  tm.tm_isdst = -1;
  struct timeval times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);
  SearchRec found;
  ASSERT_EQ(find_first("C:\\OLD.TXT", kAttrAnyFile, found), kDosOk);
  DateTime t = unpack_time(found.time);
  EXPECT_EQ(t.year, 2021);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 14);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.min, 30);
  EXPECT_EQ(find_first("C:\\SUB", kAttrAnyFile, found), kDosOk);
  EXPECT_TRUE(found.attr & kAttrDirectory);
  EXPECT_EQ(find_first("C:\\SUB", kAttrArchive | kAttrReadOnly, found), kDosNoMoreFiles);
}

// Host times a packed time cannot hold (an archive's 1970, a clock far
// ahead) come out as the nearest end of its range.
TEST(DosFiles, FindFirstClampsTimesOutsideThePackedRange) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  struct Case {
    int year, month, day, hour;
    DateTime expected;
  } cases[] = {
      {1970, 1, 1, 0, {1980, 1, 1, 0, 0, 0}},
      {1979, 12, 31, 23, {1980, 1, 1, 0, 0, 0}},
      {1980, 1, 1, 0, {1980, 1, 1, 0, 0, 0}},
      {2107, 12, 31, 22, {2107, 12, 31, 22, 0, 0}},
      {2108, 6, 15, 12, {2107, 12, 31, 23, 59, 58}},
  };
  std::string file = dir.write("dated.txt", "x");
  for (const Case& c : cases) {
    struct tm tm = {};
    tm.tm_year = c.year - 1900, tm.tm_mon = c.month - 1, tm.tm_mday = c.day, tm.tm_hour = c.hour;
    tm.tm_isdst = -1;
    time_t when = mktime(&tm);
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
    SearchRec found;
    ASSERT_EQ(find_first("C:\\DATED.TXT", kAttrAnyFile, found), kDosOk);
    DateTime t = unpack_time(found.time);
    const DateTime& e = c.expected;
    EXPECT_TRUE(t.year == e.year && t.month == e.month && t.day == e.day && t.hour == e.hour && t.min == e.min &&
                t.sec == e.sec)
        << c.year << "-" << c.month << "-" << c.day << " came out as " << t.year << "-" << t.month << "-" << t.day
        << " " << t.hour << ":" << t.min << ":" << t.sec;
  }
}

TEST(DosFiles, DuplicateHandleSharesTheFile) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  uint16_t h = 0, dup = 0, done = 0;
  ASSERT_EQ(create_file("C:\\f", 0, h), kDosOk);
  ASSERT_EQ(duplicate_handle(h, dup), kDosOk);
  EXPECT_NE(dup, h);
  ASSERT_EQ(close_file(dup), kDosOk);
  EXPECT_EQ(write_file(h, "ab", 2, done), kDosOk);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(close_file(h), kDosOk);
  EXPECT_EQ(set_attributes("C:\\f", 0), kDosOk);
  EXPECT_EQ(set_attributes("C:\\missing", 0), kDosFileNotFound);
}

// The lock stays while any duplicate of the handle is open, shuts out every
// other open of the file, and goes with the last close.
TEST(DosFiles, LockHeldUntilTheHandleIsClosed) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  uint16_t h = 0, dup = 0, other = 0;
  ASSERT_EQ(create_file("C:\\zkswap1.$$$", 0, h), kDosOk);
  EXPECT_FALSE(file_locked("C:\\zkswap1.$$$"));
  ASSERT_EQ(lock_file(h), kDosOk);
  EXPECT_TRUE(file_locked("C:\\ZKSWAP1.$$$"));
  ASSERT_EQ(duplicate_handle(h, dup), kDosOk);
  ASSERT_EQ(close_file(dup), kDosOk);
  EXPECT_TRUE(file_locked("C:\\zkswap1.$$$"));
  ASSERT_EQ(open_file("C:\\zkswap1.$$$", kOpenRead, other), kDosOk);
  EXPECT_EQ(lock_file(other), kDosLockViolation);
  ASSERT_EQ(close_file(other), kDosOk);
  ASSERT_EQ(close_file(h), kDosOk);
  EXPECT_FALSE(file_locked("C:\\zkswap1.$$$"));
  EXPECT_FALSE(file_locked("C:\\missing"));
}

TEST(DosTime, PackAndUnpackAndTheSetDate) {
  DateTime t;
  t.year = 2024, t.month = 12, t.day = 31, t.hour = 23, t.min = 59, t.sec = 58;
  uint32_t packed = pack_time(t);
  EXPECT_EQ(packed >> 16, static_cast<uint32_t>((44 << 9) | (12 << 5) | 31));
  DateTime back = unpack_time(packed);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.sec, 58);

  pc::MachineGuard guard;
  EXPECT_FALSE(set_date(2023, 2, 29));
  EXPECT_FALSE(set_date(1979, 1, 1));
  ASSERT_TRUE(set_date(2024, 2, 29));
  uint16_t y, m, d, dow;
  get_date(y, m, d, dow);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(dow, 4);  // a Thursday
}

}  // namespace
