#include <gtest/gtest.h>

#include "examples/plasma/plasma.h"
#include "pc/keyboard/keyboard.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

TEST(Plasma, PaletteRisesToBrightCyanAndFallsBack) {
  palette_entry p[256];
  plasma::build_plasma_palette(p);
  for (int i : {0, 1, 254, 255}) EXPECT_EQ(p[i].green + p[i].blue + p[i].red, 0) << i;
  for (int i = 126; i <= 129; ++i) {
    EXPECT_EQ(p[i].red, 0);
    EXPECT_EQ(p[i].green, 63);
    EXPECT_EQ(p[i].blue, 63);
  }
  EXPECT_EQ(p[2].green, 1);
  EXPECT_EQ(p[2].blue, 1);
  EXPECT_EQ(p[253].green, 1);
  EXPECT_EQ(p[253].blue, 1);
}

TEST(Plasma, CloudFillsEverythingButTheTwoBottomCorners) {
  for (int run = 0; run < 3; ++run) {
    pc::MachineGuard guard(settings_with("+100 Esc"));
    EXPECT_EQ(plasma::run(), 0);
    EXPECT_EQ(pc::machine().video.mode, 3);
    const uint8_t* frame = examples_test::last_frame();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        bool corner = y == 199 && (x == 0 || x == 319);
        ASSERT_EQ(frame[y * 320 + x] == 0, corner) << x << "," << y;
      }
  }
}

TEST(Plasma, SmallRectanglesAreNotSplit) {
  pc::MachineGuard guard;
  set_graphics_mode();
  plasma::subdivide(10, 10, 11, 11);
  plasma::subdivide(20, 20, 20, 21);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(screen[i], 0);
  put_pixel(30, 30, 100);
  put_pixel(32, 30, 100);
  put_pixel(30, 32, 100);
  put_pixel(32, 32, 100);
  plasma::subdivide(30, 30, 32, 32);  // 3 x 3: one split, centre the corners' mean
  EXPECT_EQ(get_pixel(31, 31), 100);
  EXPECT_NE(get_pixel(31, 30), 0);
  EXPECT_NE(get_pixel(30, 31), 0);
}

TEST(Plasma, KeyAlreadyWaitingStillGetsTheWholeCloudAndOnePaletteStep) {
  pc::MachineGuard guard(settings_with("k"));
  plasma::run();
  const uint8_t* frame = examples_test::last_frame();
  EXPECT_NE(frame[160 * 320 + 100], 0);
  EXPECT_NE(frame[199 * 320 + 318], 0);
  palette_entry p[256];
  plasma::build_plasma_palette(p);
  const uint8_t(*dac)[3] = examples_test::last_dac();
  for (int k = 0; k < 256; ++k) {
    const palette_entry& e = p[(k + 1) % 256];  // one step
    ASSERT_EQ(dac[k][1], e.green) << k;
    ASSERT_EQ(dac[k][2], e.blue) << k;
  }
  pc::PcKey key;
  ASSERT_TRUE(pc::pop_key(key));  // left for the next reader
  EXPECT_EQ(key.ch, 'k');
}

}  // namespace
