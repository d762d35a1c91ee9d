// The mouse unit: granted only as the settings allow, each event with its
// marker key, and an event always meeting its own key.
#include "pc/mouse/mouse.h"

#include <gtest/gtest.h>

#include "pc/crt/crt.h"
#include "pc/keyboard/keyboard.h"
#include "tests/support/machine_guard.h"

namespace pc {
namespace {

MouseEvent Press(int col, int row) { return MouseEvent{MouseKind::Press, col, row}; }

TEST(Mouse, GrantedOnlyWhenAskedForAndAllowed) {
  for (bool allowed : {true, false}) {
    Settings s;
    s.mouse = allowed;
    MachineGuard guard(s);
    EXPECT_FALSE(mouse_granted()) << "nobody asked yet";
    EXPECT_TRUE(push_mouse_event(Press(1, 1))) << "an event nobody asked for is taken and dropped";
    EXPECT_FALSE(key_in_buffer());
    EXPECT_EQ(want_mouse(true), allowed);
    EXPECT_EQ(mouse_granted(), allowed);
    EXPECT_TRUE(push_mouse_event(Press(3, 4)));
    EXPECT_EQ(key_in_buffer(), allowed);
    want_mouse(false);
    EXPECT_FALSE(mouse_granted());
  }
}

TEST(Mouse, EventsComeWithTheirMarkerKeysInOrder) {
  MachineGuard guard;
  want_mouse(true);
  push_key(PcKey{'a', 0x1E});
  ASSERT_TRUE(push_mouse_event(MouseEvent{MouseKind::WheelUp, 5, 6}));
  ASSERT_TRUE(push_mouse_event(Press(7, 8)));
  // Read as a program reads: 'a', then 0 and the marker's scan code twice.
  EXPECT_EQ(crt::read_key(), 'a');
  MouseEvent e;
  for (MouseEvent expected : {MouseEvent{MouseKind::WheelUp, 5, 6}, Press(7, 8)}) {
    EXPECT_EQ(crt::read_key(), 0);
    EXPECT_EQ(crt::read_key(), kMouseEventScan);
    ASSERT_TRUE(pop_mouse_event(e));
    EXPECT_EQ(e.kind, expected.kind);
    EXPECT_EQ(e.col, expected.col);
    EXPECT_EQ(e.row, expected.row);
  }
  EXPECT_FALSE(pop_mouse_event(e)) << "no event without a marker";
}

TEST(Mouse, AFullBufferRefusesAndAClearedOneLeavesNoStaleEvent) {
  MachineGuard guard;
  want_mouse(true);
  for (int i = 0; i < kKeyBufferCapacity; ++i) ASSERT_TRUE(push_mouse_event(Press(i + 1, 1)));
  EXPECT_FALSE(push_mouse_event(Press(99, 1))) << "the host must keep it for later";
  clear_key_buffer();  // the markers go unread
  ASSERT_TRUE(push_mouse_event(Press(40, 2)));
  PcKey k;
  ASSERT_TRUE(pop_key(k));
  MouseEvent e;
  ASSERT_TRUE(pop_mouse_event(e));
  EXPECT_EQ(e.col, 40) << "the event of the marker just read, not one whose marker was cleared";
  EXPECT_FALSE(pop_mouse_event(e));
}

}  // namespace
}  // namespace pc
