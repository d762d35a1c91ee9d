#include <gtest/gtest.h>

#include <cstring>

#include "examples/common/mode13h.h"
#include "pc/keyboard/keyboard.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

bool same(const palette_entry& a, const palette_entry& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(Mode13h, RampIsAClosedRingAndRotationWalksIt) {
  palette_entry ramp[ramp_size];
  build_ramp_palette(ramp);
  EXPECT_TRUE(same(ramp[0], {0, 63, 0}));
  EXPECT_TRUE(same(ramp[63], {63, 0, 0}));
  EXPECT_TRUE(same(ramp[64], {63, 0, 0}));
  EXPECT_TRUE(same(ramp[127], {0, 0, 63}));
  EXPECT_TRUE(same(ramp[128], {0, 0, 63}));
  EXPECT_TRUE(same(ramp[191], {0, 63, 0}));

  palette_entry turned[ramp_size];
  std::memcpy(turned, ramp, sizeof ramp);
  rotate_palette(turned, ramp_size);
  EXPECT_TRUE(same(turned[0], {1, 62, 0}));
  EXPECT_TRUE(same(turned[191], {0, 63, 0}));
  for (int i = 1; i < ramp_size; ++i) rotate_palette(turned, ramp_size);
  EXPECT_EQ(std::memcmp(turned, ramp, sizeof ramp), 0);
}

TEST(Mode13h, ModesPixelsAndLines) {
  pc::MachineGuard guard;
  set_graphics_mode();
  EXPECT_EQ(pc::machine().video.mode, 0x13);
  put_pixel(319, 199, 77);
  EXPECT_EQ(screen[63999], 77);
  EXPECT_EQ(get_pixel(319, 199), 77);

  vertical_line(5, 0, 199, 9);
  int drawn = 0;
  for (int y = 0; y < 200; ++y) drawn += screen[y * 320 + 5] == 9;
  EXPECT_EQ(drawn, 199);
  EXPECT_EQ(screen[199 * 320 + 5], 0);
  vertical_line(6, 10, 10, 9);  // empty
  vertical_line(6, 12, 3, 9);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(screen[y * 320 + 6], 0);

  set_text_mode();
  EXPECT_EQ(pc::machine().video.mode, 3);
}

TEST(Mode13h, NothingOutsideTheScreenIsTouched) {
  pc::MachineGuard guard;
  set_graphics_mode();
  pc::VgaState before = pc::machine().vga;
  const int16_t off[][2] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {319, 200}, {-32768, 100}, {32767, 32767}};
  for (const auto& p : off) put_pixel(p[0], p[1], 99);
  for (int16_t x : {-1, 320, -32768, 32767}) vertical_line(x, -5, 205, 99);
  vertical_line(7, -300, 300, 42);  // clipped to rows 0..199
  screen[320 * 100 + 5] = 8;
  EXPECT_EQ(get_pixel(-315, 101), 0);  // not the pixel that y * 320 + x would name
  for (const auto& p : off) EXPECT_EQ(get_pixel(p[0], p[1]), 0);

  const pc::VgaState& after = pc::machine().vga;
  EXPECT_EQ(std::memcmp(before.dac, after.dac, sizeof before.dac), 0);
  for (int i = 0; i < 64000; ++i)
    ASSERT_EQ(after.frame[i], (i % 320 == 7) ? 42 : (i == 320 * 100 + 5) ? 8 : 0) << i;
}

TEST(Mode13h, PortAndBiosPaletteCallsAgree) {
  pc::MachineGuard guard;
  set_graphics_mode();
  palette_entry table[3] = {{1, 2, 3}, {4, 5, 6}, {63, 62, 61}};
  write_dac(254, table, 3);  // wraps round to register 0
  palette_entry back[3];
  get_palette_block(254, back, 3);
  EXPECT_EQ(std::memcmp(back, table, sizeof table), 0);

  set_palette_block(10, table, 3);
  uint8_t r, g, b;
  get_dac_entry(12, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 62);
  EXPECT_EQ(b, 61);
  set_dac_entry(12, 7, 8, 9);
  const uint8_t* reg = pc::machine().vga.dac[12];
  EXPECT_EQ(reg[0], 7);
  EXPECT_EQ(reg[2], 9);
}

TEST(Mode13h, VgaPresentOnlyOnAVga) {
  for (pc::Adapter a : {pc::Adapter::Vga, pc::Adapter::Ega, pc::Adapter::Cga, pc::Adapter::Mono}) {
    pc::MachineGuard guard(settings_with("", a));
    EXPECT_EQ(vga_present(), a == pc::Adapter::Vga);
  }
}

TEST(Mode13h, KeysExtendedInTwoCallsAndWaitingLeavesThemAlone) {
  pc::MachineGuard guard(settings_with("Left a"));
  EXPECT_TRUE(key_waiting());
  EXPECT_TRUE(key_waiting());  // still there
  EXPECT_EQ(get_key(), 0);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(get_key(), 0x4B);
  EXPECT_EQ(get_key(), 'a');
}

TEST(Mode13h, DelayAndRetraceTakeVirtualTime) {
  pc::MachineGuard guard;
  set_graphics_mode();
  uint64_t start = pc::now_ms();
  delay_ms(250);
  EXPECT_EQ(pc::now_ms() - start, 250u);
  start = pc::now_ms();
  for (int i = 0; i < 70; ++i) wait_retrace();
  uint64_t took = pc::now_ms() - start;
  EXPECT_GE(took, 985u);
  EXPECT_LE(took, 1015u);
}

}  // namespace
