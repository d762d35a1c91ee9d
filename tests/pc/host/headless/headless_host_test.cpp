#include <gtest/gtest.h>

#include "pc/crt/crt.h"
#include "pc/mouse/mouse.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(KeyScript, RejectsUnknownNames) {
  pc::MachineGuard guard;
  std::string error;
  EXPECT_FALSE(pc::headless_host()->add_keys("Enter Frobnicate", &error));
  EXPECT_NE(error.find("Frobnicate"), std::string::npos);
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(KeyScript, MouseEventsReachAProgramThatAskedForThem) {
  pc::MachineGuard guard;
  std::string error;
  EXPECT_FALSE(pc::headless_host()->add_keys("Click:3", &error));
  EXPECT_NE(error.find("Click:3"), std::string::npos);
  pc::want_mouse(true);
  ASSERT_TRUE(pc::headless_host()->add_keys("WheelDown x Click:12,7", &error)) << error;
  pc::MouseEvent e;
  EXPECT_EQ(pc::crt::read_key(), 0);
  EXPECT_EQ(pc::crt::read_key(), pc::kMouseEventScan);
  ASSERT_TRUE(pc::pop_mouse_event(e));
  EXPECT_EQ(e.kind, pc::MouseKind::WheelDown);
  EXPECT_EQ(pc::crt::read_key(), 'x');
  EXPECT_EQ(pc::crt::read_key(), 0);
  EXPECT_EQ(pc::crt::read_key(), pc::kMouseEventScan);
  ASSERT_TRUE(pc::pop_mouse_event(e));
  EXPECT_EQ(e.kind, pc::MouseKind::Press);
  EXPECT_EQ(e.col, 12);
  EXPECT_EQ(e.row, 7);
  // Without the mouse the events pass by unseen.
  pc::want_mouse(false);
  ASSERT_TRUE(pc::headless_host()->add_keys("WheelUp y"));
  EXPECT_EQ(pc::crt::read_key(), 'y');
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
