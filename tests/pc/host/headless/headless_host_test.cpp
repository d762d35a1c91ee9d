#include <gtest/gtest.h>

#include "pc/crt/crt.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(KeyScript, RejectsUnknownNames) {
  pc::MachineGuard guard;
  std::string error;
  EXPECT_FALSE(pc::headless_host()->add_keys("Enter Frobnicate", &error));
  EXPECT_NE(error.find("Frobnicate"), std::string::npos);
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(KeyScriptDeathTest, ExhaustedScriptEndsWith124) {
  EXPECT_EXIT(
      {
        pc::MachineGuard guard;
        pc::crt::read_key();
      },
      testing::ExitedWithCode(124), "key script is used up");
}

}  // namespace
