#include <gtest/gtest.h>

#include "pc/crt/crt.h"
#include "pc/host_link.h"
#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(Crt, WriteWrapsAndScrollsInsideTheWindow) {
  pc::MachineGuard guard;
  pc::crt::window(11, 3, 15, 4);  // five columns, two rows
  pc::crt::set_text_attr(0x1E);
  pc::crt::write("abcdefghijkl");
  EXPECT_EQ(pc::text_row(3), "          fghij");
  EXPECT_EQ(pc::text_row(4), "          kl");
  EXPECT_EQ(pc::crt::wherex(), 3);
  EXPECT_EQ(pc::crt::wherey(), 2);
  EXPECT_EQ(pc::text_cells()[(2 * 80 + 10) * 2 + 1], 0x1E);
  ASSERT_EQ(pc::machine().text.hint_count, 1);
  EXPECT_EQ(pc::machine().text.hints[0].lines, 1);
  pc::crt::gotoxy(1, 1);
  pc::crt::ins_line();
  EXPECT_EQ(pc::text_row(3), "");
  EXPECT_EQ(pc::text_row(4), "          fghij");
}

TEST(Crt, ReadKeyGivesZeroThenScanCodeForExtendedKeys) {
  pc::MachineGuard guard;
  pc::headless_host()->add_keys("Left K +500 Enter");
  EXPECT_TRUE(pc::crt::key_pressed());
  EXPECT_EQ(pc::crt::read_key(), 0);
  EXPECT_EQ(pc::crt::read_key(), 0x4B);
  EXPECT_EQ(pc::crt::read_key(), 'K');
  uint64_t before = pc::now_ms();
  EXPECT_FALSE(pc::crt::key_pressed());  // Enter is not due yet
  EXPECT_EQ(pc::crt::read_key(), 0x0D);
  EXPECT_EQ(pc::now_ms() - before, 500u);
}

TEST(Crt, DelayPassesVirtualTimeOnly) {
  pc::MachineGuard guard;
  pc::crt::delay(1500);
  EXPECT_EQ(pc::now_ms(), 1500u);
}

}  // namespace
