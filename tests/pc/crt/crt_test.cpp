#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "pc/bios/video_bios.h"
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

namespace {

// The console's copy for a redirected output: plain lines, a backspace
// takes back a whole glyph, carriage returns and bells are left out, and
// nothing is copied in mode 13h.
TEST(Crt, ConsoleCopyIsPlainLines) {
  pc::MachineGuard guard;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pc::machine().crt.copy_fd = ends[1];
  pc::crt::write("ab\x08\xDB\x08" "c\x07\r\n\xDB half");
  pc::crt::flush_console_copy();
  pc::set_video_mode(0x13);
  pc::crt::write("unseen\r\n");
  pc::crt::flush_console_copy();
  close(ends[1]);
  char got[64] = {};
  ssize_t n = read(ends[0], got, sizeof got - 1);
  close(ends[0]);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), "ac\n\xE2\x96\x88 half");
}

}  // namespace
