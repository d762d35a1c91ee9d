#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/crt/crt.h"
#include "pc/keyboard/keyboard.h"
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

// The next key `host` delivers, as the BIOS buffer gets it.
uint8_t next_char(pc::HeadlessHost& host) {
  if (!host.wait_input(-1)) return 0;
  pc::PcKey key;
  return pc::pop_key(key) ? key.ch : 0;
}

// Scripted keys are taken once. Around a child program the script goes to
// the child (which starts on the same environment, the whole script in its
// VELLUM_KEYS); the parent goes on with what the child did not take, its
// clock moved on by the child's run.
TEST(KeyScript, ChildTakesTheKeysUpToItsEnd) {
  const std::string script = "x a b +100 c d";
  pc::MachineGuard guard;
  pc::HeadlessHost& parent = *pc::headless_host();
  ASSERT_TRUE(parent.add_keys(script));
  EXPECT_EQ(next_char(parent), 'x');
  parent.suspend();
  {
    pc::HeadlessHost child(script, "child");
    EXPECT_EQ(child.keys_left(), 4u);
    EXPECT_EQ(next_char(child), 'a');
    EXPECT_EQ(next_char(child), 'b');
    child.sleep_ms(30);
  }  // the child ends (or dies): what it took stays taken
  parent.resume(false);
  EXPECT_EQ(parent.keys_left(), 2u);
  EXPECT_EQ(parent.now_ms(), 30u);
  EXPECT_EQ(next_char(parent), 'c');
  EXPECT_EQ(parent.now_ms(), 100u);  // the pause of the script still counts
  // A child that is no program of this PC takes nothing.
  parent.suspend();
  parent.resume(true);
  EXPECT_EQ(parent.keys_left(), 1u);
  EXPECT_EQ(next_char(parent), 'd');
  EXPECT_EQ(std::getenv("VELLUM_KEYS_FD"), nullptr) << "the hand-over is for the child alone";
}

}  // namespace
