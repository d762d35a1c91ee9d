#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "examples/frontpic/frontpic.h"
#include "pc/text/text_snapshot.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

TEST(Frontpic, WithoutVgaSaysSoAndLeavesTheModeAlone) {
  for (pc::Adapter a : {pc::Adapter::Ega, pc::Adapter::Cga, pc::Adapter::Mono}) {
    pc::MachineGuard guard(settings_with("", a));
    uint8_t mode_before = pc::machine().video.mode;
    EXPECT_EQ(frontpic::run(), 0);
    EXPECT_EQ(pc::text_row(1), "Sorry, mono or colour VGA is required for this title screen!");
    EXPECT_EQ(pc::machine().video.mode, mode_before);
    EXPECT_FALSE(pc::machine().vga.has_last_frame);
  }
}

// FRONTPIC at `speed` until F1 comes at `key_ms`: how far the palette
// has turned (register 1 shows ramp entry `steps`, counted round the ring).
int rotation_steps(pc::Speed speed, int key_ms) {
  pc::Settings settings = settings_with("+" + std::to_string(key_ms) + " F1");
  settings.speed = speed;
  pc::MachineGuard guard(settings);
  EXPECT_EQ(frontpic::run(), 0);
  EXPECT_EQ(pc::machine().video.mode, 3);
  EXPECT_TRUE(examples_test::keyboard_empty());
  EXPECT_EQ(examples_test::last_dac()[0][0] + examples_test::last_dac()[0][1] + examples_test::last_dac()[0][2],
            0);  // register 0 stays black
  palette_entry ramp[ramp_size];
  build_ramp_palette(ramp);
  const uint8_t(*dac)[3] = examples_test::last_dac();
  for (int s = 0; s < ramp_size; ++s) {
    bool all = true;
    for (int k = 1; k <= ramp_size && all; ++k) {
      const palette_entry& e = ramp[(k - 1 + s) % ramp_size];
      all = dac[k][0] == e.red && dac[k][1] == e.green && dac[k][2] == e.blue;
    }
    if (all) return s;
  }
  return -1;
}

TEST(Frontpic, AnimatesOneStepPerRetraceAndTakesBothCodesOfAnExtendedKey) {
  int steps = rotation_steps(pc::Speed::Max, 1000);
  EXPECT_GE(steps, 69);  // about 70 in the first second
  EXPECT_LE(steps, 71);
}

// The rotation keeps the retrace's 70 steps a second whatever the speed of
// the machine: the picture is drawn at its pace first, the palette steps
// cost nothing. The second between two keys a second apart shows it.
TEST(Frontpic, RotatesSeventyStepsASecondAtEverySpeed) {
  for (pc::Speed speed : {pc::Speed::Lower, pc::Speed::I486At50}) {
    int before = rotation_steps(speed, 2500), after = rotation_steps(speed, 3500);
    ASSERT_GE(before, 0);
    int per_second = (after - before + ramp_size) % ramp_size;
    EXPECT_GE(per_second, 69) << static_cast<int>(speed);
    EXPECT_LE(per_second, 71) << static_cast<int>(speed);
  }
}

TEST(Frontpic, AnyKeyEndsIt) {
  for (const char* key : {"x", "Esc", "Enter", "Left", "C-PgDn"}) {
    pc::MachineGuard guard(settings_with(std::string("+100 ") + key));
    EXPECT_EQ(frontpic::run(), 0) << key;
    EXPECT_EQ(pc::machine().video.mode, 3) << key;
    EXPECT_TRUE(examples_test::keyboard_empty()) << key;
  }
}

TEST(Frontpic, StoredTitlePictureIsOnePixelLongerThanTheScreenAndUsesTheRamp) {
  long total = 0;
  std::set<int> colours;
  const frontpic::run_record* run = frontpic::title_picture;
  for (; run->count != 0xFFFF; ++run) {
    total += run->count;
    EXPECT_EQ(run->colour >> 8, 0);
    colours.insert(run->colour & 0xFF);
  }
  EXPECT_EQ(run->colour, 0xFFFF);
  EXPECT_EQ(total, 64001);
  EXPECT_EQ(*colours.begin(), 0);
  EXPECT_EQ(*colours.rbegin(), 192);
  EXPECT_GT(colours.size(), 150u);  // smooth gradients use most of the ramp

  pc::MachineGuard guard;
  set_graphics_mode();
  frontpic::draw_run_picture(frontpic::title_picture);
  EXPECT_EQ(screen[0], 0);  // black corners, lettering in the middle
  EXPECT_EQ(screen[63999], 0);
  int lit = 0;
  for (int i = 0; i < 64000; ++i) lit += screen[i] != 0;
  EXPECT_GT(lit, 6000);
  EXPECT_LT(lit, 32000);
}

TEST(Frontpic, ShortPicturesLeaveTheRestBlackAndLongOnesStopAtTheEnd) {
  pc::MachineGuard guard;
  set_graphics_mode();
  const frontpic::run_record short_picture[] = {{5, 100}, {0x0107, 20}, {0xFFFF, 0xFFFF}};
  frontpic::draw_run_picture(short_picture);
  EXPECT_EQ(screen[99], 5);
  EXPECT_EQ(screen[100], 7);  // the high byte of the colour word is ignored
  EXPECT_EQ(screen[119], 7);
  EXPECT_EQ(screen[120], 0);

  const frontpic::run_record long_picture[] = {{9, 60000}, {10, 60000}, {11, 5}, {0, 0xFFFF}};
  frontpic::draw_run_picture(long_picture);
  EXPECT_EQ(screen[59999], 9);
  EXPECT_EQ(screen[63999], 10);
}

}  // namespace
