#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_errors.h"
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

TEST(DosDrives, DriveCIsAFixedDiskRootedInTheSwapDirectory) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  EXPECT_EQ(current_drive(), pc::kHostDrive);
  EXPECT_EQ(media_descriptor(pc::kHostDrive), kHostDriveMedia);
  EXPECT_EQ(media_descriptor(2), kFixedDiskMedia);
  EXPECT_EQ(media_descriptor(3), 0);  // no D:

  std::string host;
  uint16_t error;
  ASSERT_TRUE(host_path("C:\\zkswap1.$$$", host, error));
  EXPECT_EQ(host, dir / "zkswap1.$$$");
  ASSERT_TRUE(host_path("C:\\..\\..\\etc", host, error));
  EXPECT_EQ(host, dir / "etc");  // ".." stops at the drive's root
  EXPECT_FALSE(host_path("Q:\\x", host, error));
  EXPECT_EQ(error, kDosInvalidDrive);
  ASSERT_TRUE(host_path("relative/name", host, error));
  EXPECT_EQ(host, "relative/name");
}

TEST(DosDrives, ChangeDirSelectsTheDriveAndGetDirReportsIt) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  mkdir((dir / "GAMES").c_str(), 0755);
  std::string host_dir = get_dir(0);
  EXPECT_EQ(change_dir("C:"), kDosOk);
  EXPECT_EQ(current_drive(), 2);
  EXPECT_EQ(get_dir(0), "C:\\");
  EXPECT_EQ(change_dir("C:\\GAMES"), kDosOk);
  EXPECT_EQ(get_dir(3), "C:\\GAMES");
  EXPECT_EQ(change_dir("C:\\NOWHERE"), kDosPathNotFound);
  EXPECT_EQ(change_dir("E:"), kDosInvalidDrive);
  EXPECT_EQ(change_dir(host_dir), kDosOk);
  EXPECT_EQ(current_drive(), pc::kHostDrive);
  EXPECT_EQ(get_dir(0), host_dir);
}

TEST(DosDrives, FreeSpace) {
  TempDir dir;
  pc::MachineGuard guard(swap_in(dir));
  EXPECT_GT(free_space(2), 0);
  EXPECT_EQ(free_space(3), -1);
  set_free_space(2, 65536);
  EXPECT_EQ(free_space(2), 65536);
  set_free_space(2, int64_t{1} << 40);
  EXPECT_EQ(free_space(2), INT32_MAX);
  EXPECT_EQ(drive_of("c:\\x"), 2);
  EXPECT_EQ(drive_of("x"), pc::kHostDrive);
}

}  // namespace
