#include "tools/issue-builder/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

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

}  // namespace
