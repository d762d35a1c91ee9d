#include "tools/issue-builder/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fd_helpers.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Drain;
using test_support::IsCharacterDevice;
using test_support::TempDir;

const builder::SizeLimit kAtMost16{16, false, "a test file is at most 16 bytes"};
const builder::SizeLimit kExactly16{16, true, "a test file is 16 bytes"};

std::string MakeSized(const TempDir& dir, const std::string& name, off_t size) {
  std::string path = dir.write(name, "");
  EXPECT_EQ(::truncate(path.c_str(), size), 0);
  return path;
}

// The size is checked before anything is read: a file of 4 GiB given by
// mistake costs nothing.
TEST(ReadWholeFile, RefusesAFileOfTheWrongSizeBeforeReadingIt) {
  TempDir dir;
  struct Case {
    off_t size;
    const builder::SizeLimit& limit;
    bool ok;
  } cases[] = {
      {16, kAtMost16, true},   {15, kAtMost16, true},  {17, kAtMost16, false},
      {16, kExactly16, true},  {15, kExactly16, false}, {4294967296, kAtMost16, false},
      {4294967296, kExactly16, false},
  };
  for (const Case& c : cases) {
    std::string path = MakeSized(dir, "f", c.size);
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok = builder::ReadWholeFile(path, c.limit, bytes, error);
    EXPECT_EQ(ok, c.ok) << c.size << " " << c.limit.rule;
    if (ok) {
      EXPECT_EQ(bytes.size(), static_cast<size_t>(c.size));
    } else {
      EXPECT_EQ(error, path + ": " + c.limit.rule + "; this file has " + std::to_string(c.size) + " bytes");
      EXPECT_TRUE(bytes.empty());
    }
  }
}

struct Written {
  bool ok;
  std::string error;
};

Written Write(const std::string& path, const std::string& text, mode_t mode = 0640) {
  Written w;
  w.ok = builder::WriteOutputFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode, w.error);
  return w;
}

struct stat Lstat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// What stands at the path decides how it is written: a free name or a
// regular file of ours with one link gets a new file renamed over it, a
// file with other links or of another owner is written in place so that
// they keep it, a symbolic link is followed, a FIFO is written into, and
// what is no file to write is refused.
TEST(WriteOutputFile, WritesWhatStandsAtThePathAsItsKindAsks) {
  TempDir dir;
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path to write
    std::function<void(const TempDir&, const std::string&)> check;
  } cases[] = {
      {"free name", [](const TempDir& d) { return d / "new"; },
       [](const TempDir&, const std::string& p) {
         EXPECT_EQ(test_support::read_file(p), "new text");
         EXPECT_EQ(Lstat(p).st_mode & 07777, 0640u);
       }},
      {"regular file", [](const TempDir& d) { return d.write("old", "old text, longer than the new"); },
       [](const TempDir&, const std::string& p) {
         EXPECT_EQ(test_support::read_file(p), "new text");
         EXPECT_EQ(Lstat(p).st_mode & 07777, 0640u) << "a new file with the mode asked for";
       }},
      {"file with a second link",
       [](const TempDir& d) {
         std::string p = d.write("linked", "old text, longer than the new");
         EXPECT_EQ(::link(p.c_str(), (d / "other-name").c_str()), 0);
         return p;
       },
       [](const TempDir& d, const std::string& p) {
         EXPECT_EQ(test_support::read_file(d / "other-name"), "new text") << "the other link sees the new text";
         EXPECT_EQ(Lstat(p).st_ino, Lstat(d / "other-name").st_ino);
         EXPECT_EQ(Lstat(p).st_mode & 07777, 0644u) << "the file keeps its own mode";
       }},
      {"symbolic link to a file",
       [](const TempDir& d) {
         d.write("target", "old text");
         EXPECT_EQ(::symlink("target", (d / "link").c_str()), 0);
         return d / "link";
       },
       [](const TempDir& d, const std::string& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p).st_mode)) << "the link stays a link";
         EXPECT_EQ(test_support::read_file(d / "target"), "new text");
       }},
      {"symbolic link to nothing yet",
       [](const TempDir& d) {
         EXPECT_EQ(::mkdir((d / "sub").c_str(), 0755), 0);
         EXPECT_EQ(::symlink("sub/made", (d / "dangling").c_str()), 0);
         return d / "dangling";
       },
       [](const TempDir& d, const std::string& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p).st_mode));
         EXPECT_EQ(test_support::read_file(d / "sub/made"), "new text");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.make(dir);
    Written w = Write(path, "new text");
    ASSERT_TRUE(w.ok) << w.error;
    c.check(dir, path);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry, ignored);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no temporary file is left beside an output";
}

TEST(WriteOutputFile, KeepsTheOwnerOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  std::string path = dir.write("theirs", "old text");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  Written w = Write(path, "new text");
  ASSERT_TRUE(w.ok) << w.error;
  EXPECT_EQ(test_support::read_file(path), "new text");
  EXPECT_EQ(Lstat(path).st_uid, 65534u) << "written in place, the file stays theirs";
}

// Returns the FIFO's path and an end of it held open for reading and
// writing, so that a writer neither waits for a reader nor blocks on a
// small output.
std::string MakeFifo(const TempDir& dir, int& held) {
  std::string path = dir / "fifo";
  EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
  held = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
  EXPECT_GE(held, 0);
  return path;
}

// A FIFO or a device is written into, never replaced; every write error is
// reported, a full device's too. The devices are tried only once a FIFO of
// our own has shown that nothing is renamed over them.
TEST(WriteOutputFile, WritesIntoAFifoOrDeviceAndReportsEveryError) {
  TempDir dir;
  int held = -1;
  std::string fifo = MakeFifo(dir, held);
  Written intoFifo = Write(fifo, "through the pipe");
  struct stat info;
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  ASSERT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced; the devices are not tried";
  ASSERT_TRUE(intoFifo.ok) << intoFifo.error;
  EXPECT_EQ(Drain(held), "through the pipe");
  ::close(held);

  Written intoNull = Write("/dev/null", "nothing");
  EXPECT_TRUE(intoNull.ok) << intoNull.error;
  EXPECT_TRUE(IsCharacterDevice("/dev/null"));
  Written intoFull = Write("/dev/full", "no room");
  EXPECT_FALSE(intoFull.ok);
  EXPECT_EQ(intoFull.error, "/dev/full: cannot write: No space left on device");
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));

  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  Written intoFolder = Write(dir / "folder", "x");
  EXPECT_FALSE(intoFolder.ok);
  EXPECT_EQ(intoFolder.error, dir / "folder" + ": is a directory");
  Written nowhere = Write(dir / "no/such/folder/file", "x");
  EXPECT_FALSE(nowhere.ok);
  EXPECT_NE(nowhere.error.find("No such file or directory"), std::string::npos) << nowhere.error;
}

}  // namespace
