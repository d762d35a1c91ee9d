// Tests leave nothing behind: a folder made inside a death test's child,
// which ends with exit and never leaves its scope, is gone all the same;
// the parent's own folder outlives the child.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(TempDirDeathTest, AChildThatExitsRemovesWhatItMadeOnly) {
  test_support::TempDir parent;
  std::string note = parent / "child-dir";
  EXPECT_EXIT(
      {
        test_support::TempDir child;
        std::ofstream(note) << child.path();
        std::ofstream(child / "file") << "x";
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  std::string made = test_support::read_file(note);
  ASSERT_FALSE(made.empty());
  EXPECT_FALSE(test_support::exists(made)) << made;
  EXPECT_TRUE(test_support::exists(parent.path()));
}

}  // namespace
