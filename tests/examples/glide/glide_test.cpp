#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "examples/glide/glide1.h"
#include "examples/glide/glide2.h"
#include "examples/glide/glide3.h"
#include "examples/glide/glide4.h"
#include "examples/glide/sprite.h"
#include "pc/vga/vga_state.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

const int places[6][2] = {{50, 60}, {150, 60}, {250, 60}, {50, 130}, {150, 130}, {250, 130}};

// The sprite's own pixel at column k, row j.
uint8_t sprite_pixel(int k, int j) { return ship_sprite[2 + j * sprite_width + k]; }

TEST(Glide, SpriteRecordIs17By16InBlueLightRedAndYellow) {
  EXPECT_EQ(ship_sprite[0], 17);
  EXPECT_EQ(ship_sprite[1], 16);
  EXPECT_EQ(sprite_pixel(0, 0), 14);
  EXPECT_EQ(sprite_pixel(8, 0), 1);
  EXPECT_EQ(sprite_pixel(0, 3), 12);
  EXPECT_EQ(sprite_pixel(2, 0), 0);
  EXPECT_EQ(sprite_pixel(10, 15), 14);
  EXPECT_EQ(sprite_pixel(9, 15), 0);
  int counts[16] = {};
  for (int i = 2; i < sprite_bytes; ++i) ++counts[ship_sprite[i] & 15];
  EXPECT_EQ(counts[0] + counts[1] + counts[12] + counts[14], 272);
  EXPECT_EQ(counts[1], 3);
}

// GLIDE1 and GLIDE2 over cyan: the empty sprite pixels black in one, cyan in the other.
TEST(Glide, OpaqueShowsBlackBoxesAndTransparentLetsTheCyanThrough) {
  struct Program {
    int (*run)();
    int empty_colour;
  } programs[] = {{glide1::run, 0}, {glide2::run, 3}};
  for (const Program& p : programs) {
    pc::MachineGuard guard(settings_with("+200 Esc"));
    p.run();
    EXPECT_EQ(pc::machine().video.mode, 3);
    const uint8_t* frame = examples_test::last_frame();
    std::vector<bool> covered(64000, false);
    for (const auto& place : places)
      for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 17; ++k) {
          int at = (place[1] + j) * 320 + place[0] + k;
          covered[at] = true;
          uint8_t own = sprite_pixel(k, j);
          ASSERT_EQ(frame[at], own ? own : p.empty_colour) << place[0] << "," << place[1] << " " << k << "," << j;
        }
    for (int i = 0; i < 64000; ++i) {
      if (!covered[i]) {
        ASSERT_EQ(frame[i], 3) << i;
      }
    }
  }
}

TEST(Glide, GlideOneAndTwoReadOneCodeOfAKey) {
  pc::MachineGuard guard(settings_with("+10 Down"));
  glide1::run();
  EXPECT_TRUE(pc::machine().crt.has_pending_scan);
}

TEST(Glide, BounceRunsBetweenTheLimitsStandingTwiceAtEach) {
  std::vector<int> xs, ys;
  motion_state m = start_motion;
  for (int i = 0; i < 400; ++i) {
    xs.push_back(m.x);
    ys.push_back(m.y);
    bounce_step(m);
  }
  // x: 10, 12, ..., 300, 300, 298, ..., 10, 10, 12, ...
  std::vector<int> expect_x, expect_y;
  auto walk = [](std::vector<int>& out, int low, int high) {
    int v = low, d = 2;
    while (out.size() < 400) {
      out.push_back(v);
      v += d;
      if (v > high || v < low) {
        v -= d;
        d = -d;
      }
    }
  };
  walk(expect_x, 10, 300);
  walk(expect_y, 10, 180);
  EXPECT_EQ(xs, expect_x);
  EXPECT_EQ(ys, expect_y);
  EXPECT_EQ(xs[145], 300);
  EXPECT_EQ(xs[146], 300);
  EXPECT_EQ(xs[147], 298);
  EXPECT_EQ(ys[85], 180);
  EXPECT_EQ(ys[86], 180);
}

void draw_bands(uint8_t* frame) {
  for (int i = 0; i < 64000; ++i) frame[i] = static_cast<uint8_t>(i / (40 * 320) + 1);
}

TEST(Glide, GlideFourLeavesTheBandsIntactAfterAnyNumberOfSteps) {
  uint8_t bands[64000];
  draw_bands(bands);
  for (int ms : {0, 10, 30, 470, 1450, 2900, 6000}) {
    pc::MachineGuard guard(settings_with("+" + std::to_string(ms) + " Esc"));
    glide4::run();
    EXPECT_EQ(std::memcmp(examples_test::last_frame(), bands, sizeof bands), 0) << ms;
    EXPECT_TRUE(examples_test::keyboard_empty());
  }
}

TEST(Glide, SavingDrawShowsTheSpriteAndRestoreTakesItAway) {
  pc::MachineGuard guard;
  set_graphics_mode();
  draw_bands(pc::vga_state().frame);
  uint8_t save[sprite_bytes];
  draw_sprite_saving(ship_sprite.data(), 100, 30, save);  // across the first two bands
  EXPECT_EQ(save[0], 17);
  EXPECT_EQ(save[1], 16);
  EXPECT_EQ(get_pixel(100, 30), 14);
  EXPECT_EQ(get_pixel(102, 30), 1);  // an empty sprite pixel: the band shows
  EXPECT_EQ(save[2 + 2], 0);
  EXPECT_EQ(save[2], 1);
  EXPECT_EQ(save[2 + 15 * 17], 2);
  restore_background(save, 100, 30);
  uint8_t bands[64000];
  draw_bands(bands);
  EXPECT_EQ(std::memcmp(pc::vga_state().frame, bands, sizeof bands), 0);
}

TEST(Glide, GlideThreeErasesToBlackAndReadsOnlyTheFirstCodeOfAnExtendedKey) {
  pc::MachineGuard guard(settings_with("+777 Up"));
  glide3::run();
  const uint8_t* frame = examples_test::last_frame();
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(frame[i], 0) << i;
  EXPECT_TRUE(pc::machine().crt.has_pending_scan);
  EXPECT_EQ(pc::machine().crt.pending_scan, 0x48);
}

}  // namespace
