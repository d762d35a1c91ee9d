#include <gtest/gtest.h>

#include "examples/hueroll/hueroll.h"
#include "pc/keyboard/keyboard.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

int run_with(const char* argument) {
  char name[] = "hueroll";
  char arg[16] = {};
  if (argument) snprintf(arg, sizeof arg, "%s", argument);
  char* argv[] = {name, arg, nullptr};
  return hueroll::run(argument ? 2 : 1, argv);
}

TEST(Hueroll, BandOf192BarsWithBlackColumnAndRow) {
  pc::MachineGuard guard(settings_with("x"));
  run_with(nullptr);
  const uint8_t* frame = examples_test::last_frame();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int expected = (x >= 1 && x <= 192 && y <= 198) ? x : 0;
      ASSERT_EQ(frame[y * 320 + x], expected) << x << "," << y;
    }
  palette_entry ramp[ramp_size];
  build_ramp_palette(ramp);
  const uint8_t(*dac)[3] = examples_test::last_dac();
  for (int k = 1; k <= ramp_size; ++k) {
    EXPECT_EQ(dac[k][0], ramp[k - 1].red);
    EXPECT_EQ(dac[k][1], ramp[k - 1].green);
    EXPECT_EQ(dac[k][2], ramp[k - 1].blue);
  }
  EXPECT_EQ(dac[0][0] + dac[0][1] + dac[0][2], 0);
  EXPECT_TRUE(examples_test::keyboard_empty());
}

TEST(Hueroll, StillPaletteReadsOnlyTheFirstCodeOfACursorKey) {
  for (const char* argument : {static_cast<const char*>(nullptr), "c", "x"}) {
    pc::MachineGuard guard(settings_with("+500 Right"));
    run_with(argument);
    EXPECT_EQ(pc::machine().video.mode, 3);
    EXPECT_TRUE(pc::machine().crt.has_pending_scan);  // the scan code is left unread
    EXPECT_EQ(pc::machine().crt.pending_scan, 0x4D);
    // The palette never moved.
    EXPECT_EQ(examples_test::last_dac()[1][1], 63);
  }
}

TEST(Hueroll, ArgumentCRollsThePaletteAndLeavesTheKeyWaiting) {
  for (const char* argument : {"C", "Colours"}) {
    pc::MachineGuard guard(settings_with("+1000 q"));
    run_with(argument);
    EXPECT_EQ(pc::machine().video.mode, 3);
    pc::PcKey key;
    ASSERT_TRUE(pc::pop_key(key));
    EXPECT_EQ(key.ch, 'q');
    // Rolled about 100 steps in a second: register 1 holds ramp entry ~100.
    palette_entry ramp[ramp_size];
    build_ramp_palette(ramp);
    const uint8_t* reg = examples_test::last_dac()[1];
    bool found = false;
    for (int s = 95; s <= 101 && !found; ++s)
      found = reg[0] == ramp[s].red && reg[1] == ramp[s].green && reg[2] == ramp[s].blue;
    EXPECT_TRUE(found) << int(reg[0]) << "," << int(reg[1]) << "," << int(reg[2]);
  }
}

}  // namespace
