#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "examples/common/mode13h.h"
#include "examples/discfill/discfill.h"
#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host_link.h"
#include "pc/text/text_snapshot.h"
#include "pc/vga/vga_state.h"
#include "tests/examples/example_fixture.h"
#include "tests/support/machine_guard.h"

namespace {

using examples_test::settings_with;

uint8_t kept[64000];

TEST(Discfill, TrigTablesKeepTheSinglePrecisionAngle) {
  discfill::build_trig_tables();
  EXPECT_EQ(discfill::sine[90], 99);
  EXPECT_EQ(discfill::cosine[60], 49);
  EXPECT_EQ(discfill::cosine[180], -99);
  EXPECT_EQ(discfill::cosine[0], 100);
  EXPECT_EQ(discfill::sine[30], 50);
  EXPECT_EQ(discfill::sine[0], 0);
  EXPECT_EQ(discfill::sine[270], -99);
}

TEST(Discfill, AnswersAreReadAsTheirLeadingNumber) {
  struct Case {
    const char* answer;
    int value;
  } cases[] = {{"12abc", 12}, {"   7", 7},  {"\t+3", 3},   {"0", 0},         {"-5", -5},
               {"abc", 0},    {"", 0},      {"  ", 0},     {"99999", 32767}, {"-99999", -32768}};
  for (const Case& c : cases) EXPECT_EQ(discfill::answer_value(c.answer), c.value) << '"' << c.answer << '"';
}

TEST(Discfill, RefusesAnswersThatAreNotAPositiveNumber) {
  for (const char* keys : {"0 Enter", "- 5 Enter", "a b c Enter", "Enter", "Space Space Enter"}) {
    pc::MachineGuard guard(settings_with(keys));
    EXPECT_EQ(discfill::run(), 1) << keys;
    EXPECT_EQ(pc::machine().video.mode, 3) << keys;
    EXPECT_FALSE(pc::machine().vga.has_last_frame) << keys;
    EXPECT_EQ(pc::text_row(12).rfind("Enter number of circles to draw:", 0), 0u) << keys;
    EXPECT_EQ(pc::text_row(13), "That's not a valid number!") << keys;
  }
}

TEST(Discfill, ShowsTheSuggestionsBeforeThePrompt) {
  pc::MachineGuard guard(settings_with("0 Enter"));
  discfill::run();
  const char* expected[] = {"*** FILLED CIRCLE DRAWING DEMO ***", "", "Suggestions for number of circles:", "",
                            "486/50:  2000", "486/33:  1000", "486/25:   750", "386/40:   100",
                            "386/33:   100", "lower :    50", "", "Enter number of circles to draw: 0"};
  for (int row = 1; row <= 12; ++row) EXPECT_EQ(pc::text_row(row), expected[row - 1]) << row;
  EXPECT_EQ(pc::text_row(13), "That's not a valid number!");
}

// The four values of a circle, drawn from the generator in this order.
struct Circle {
  int x, y, r, colour;
};
Circle next_circle() {
  int x = discfill::next_random() % 320, y = discfill::next_random() % 200;
  int r = discfill::next_random() % 50, colour = discfill::next_random() % 255;
  return {x, y, r, colour};
}

TEST(Discfill, GeneratorIsTheFixedLinearCongruentialOne) {
  pc::MachineGuard guard(settings_with("0 Enter"));
  discfill::run();  // starts the generator afresh
  uint32_t state = 1;
  for (int i = 0; i < 100; ++i) {
    state = state * 22695477u + 1u;
    EXPECT_EQ(discfill::next_random(), (state >> 16) & 0x7FFF);
  }
}

// Restarts the program's generator: a refused answer leaves it fresh.
void restart_generator() {
  pc::MachineGuard guard(settings_with("0 Enter"));
  discfill::run();
}

int lit_pixels(uint8_t colour) {
  int n = 0;
  for (int i = 0; i < 64000; ++i) n += screen[i] == colour;
  return n;
}

TEST(Discfill, OneCircleEachPassFromTheNextFourRandomValues) {
  {
    pc::MachineGuard guard(settings_with("1 Enter"));
    EXPECT_EQ(discfill::run(), 0);
    EXPECT_EQ(pc::machine().video.mode, 3);
    std::memcpy(kept, examples_test::last_frame(), sizeof kept);
  }
  restart_generator();
  Circle first = next_circle(), second = next_circle();
  EXPECT_NE(first.x, second.x);

  // The second pass, as the program left it: caption, then the circle by columns.
  pc::MachineGuard guard;
  set_graphics_mode();
  pc::crt::gotoxy(13, 12);
  pc::crt::write("Vertical Lines");
  discfill::disc_by_columns(second.x, second.y, second.r, second.colour);
  EXPECT_EQ(std::memcmp(kept, pc::vga_state().frame, sizeof kept), 0);

  // The first pass's circle, by rows: a filled disc about its centre.
  set_graphics_mode();
  discfill::disc_by_rows(first.x, first.y, first.r, first.colour);
  EXPECT_EQ(get_pixel(first.x, first.y), first.colour);
  double area = 3.14159 * first.r * first.r;
  EXPECT_NEAR(lit_pixels(first.colour), area, area * 0.15 + 4);
}

TEST(Discfill, CirclesAreClippedAtTheEdgesAndRadiusZeroIsOnePixel) {
  pc::MachineGuard guard;
  discfill::build_trig_tables();
  for (auto disc : {discfill::disc_by_rows, discfill::disc_by_columns}) {
    set_graphics_mode();
    disc(0, 0, 49, 7);
    EXPECT_EQ(get_pixel(0, 0), 7);
    EXPECT_EQ(get_pixel(40, 0), 7);
    EXPECT_EQ(get_pixel(0, 40), 7);
    EXPECT_EQ(get_pixel(30, 30), 7);
    EXPECT_EQ(get_pixel(40, 40), 0);  // outside the quarter circle
    for (int i = 0; i < 320; ++i) EXPECT_EQ(get_pixel(i, 199), 0);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(get_pixel(319, i), 0);
    int quarter = lit_pixels(7);
    EXPECT_NEAR(quarter, 3.14159 * 49 * 49 / 4, 200);

    set_graphics_mode();
    disc(100, 100, 0, 9);
    EXPECT_EQ(lit_pixels(9), 1);
    EXPECT_EQ(get_pixel(100, 100), 9);

    set_graphics_mode();
    disc(319, 199, 49, 3);  // the opposite corner
    EXPECT_EQ(get_pixel(319, 199), 3);
    EXPECT_EQ(get_pixel(0, 0), 0);
  }
}

TEST(Discfill, TwoRunsDrawTheSameCircles) {
  uint8_t first[64000];
  for (int run = 0; run < 2; ++run) {
    pc::MachineGuard guard(settings_with("2 5 Enter"));
    EXPECT_EQ(discfill::run(), 0);
    if (run == 0) {
      std::memcpy(first, examples_test::last_frame(), sizeof first);
    } else {
      EXPECT_EQ(std::memcmp(first, examples_test::last_frame(), sizeof first), 0);
    }
  }
}

// The program's own table of suggestions comes true at the pace of each of
// its machines (VELLUM_SPEED takes the table's names): the suggested count
// makes the pass by rows last 3 to 10 s of the machine's time, and the pass
// by columns 1.5 to 3 times as long. The rows are read off the program's
// screen, so the test follows the table.
TEST(Discfill, EachSuggestedCountMakesThePassesRaceForSecondsAtItsSpeed) {
  std::vector<std::pair<std::string, int>> rows;
  {
    pc::MachineGuard guard(settings_with("0 Enter"));
    discfill::run();
    for (int row = 5; row <= 10; ++row) {
      std::string text = pc::text_row(row);
      size_t colon = text.find(':');
      ASSERT_NE(colon, std::string::npos) << text;
      std::string name = text.substr(0, text.find_last_not_of(' ', colon - 1) + 1);
      rows.push_back({name, std::stoi(text.substr(colon + 1))});
    }
  }
  for (const auto& [name, count] : rows) {
    pc::Settings settings;
    std::string error;
    ASSERT_EQ(setenv("VELLUM_SPEED", name.c_str(), 1), 0);
    bool read = pc::read_settings(settings, error);
    unsetenv("VELLUM_SPEED");
    ASSERT_TRUE(read) << error;
    restart_generator();
    pc::MachineGuard guard(settings);
    discfill::build_trig_tables();
    set_graphics_mode();
    uint64_t start = pc::now_ms();
    discfill::draw_random_discs(static_cast<int16_t>(count), discfill::disc_by_rows);
    uint64_t rows_ms = pc::now_ms() - start;
    set_graphics_mode();
    start = pc::now_ms();
    discfill::draw_random_discs(static_cast<int16_t>(count), discfill::disc_by_columns);
    uint64_t columns_ms = pc::now_ms() - start;
    double ratio = static_cast<double>(columns_ms) / static_cast<double>(rows_ms);
    std::printf("%-7s %5d circles: rows %6.3f s, columns %6.3f s, %.2f times\n", name.c_str(), count,
                rows_ms / 1000.0, columns_ms / 1000.0, ratio);
    EXPECT_GE(rows_ms, 3000u) << name;
    EXPECT_LE(rows_ms, 10000u) << name;
    EXPECT_GE(ratio, 1.5) << name;
    EXPECT_LE(ratio, 3.0) << name;
  }
}

// Without a pace (max) the passes take no time of the clock at all.
TEST(Discfill, AtMaxThePassesTakeNoTime) {
  restart_generator();
  pc::Settings settings;
  settings.speed = pc::Speed::Max;
  pc::MachineGuard guard(settings);
  discfill::build_trig_tables();
  set_graphics_mode();
  uint64_t start = pc::now_ms();
  discfill::draw_random_discs(200, discfill::disc_by_rows);
  discfill::draw_random_discs(200, discfill::disc_by_columns);
  EXPECT_EQ(pc::now_ms(), start);
}

}  // namespace

namespace {

// A paced pass is no time without the keys of job control: Ctrl-C five
// seconds into the first pass of a count that takes most of an hour at
// `lower` ends the program there with 130; Ctrl-Z stops it for the shell
// and the pass goes on.
TEST(DiscfillDeathTest, CtrlCEndsAPacedPassAtOnce) {
  EXPECT_EXIT(
      {
        pc::Settings s = settings_with("3 2 7 6 7 Enter +5000 C-c");
        s.speed = pc::Speed::Lower;
        pc::MachineGuard guard(s);
        pc::add_exit_proc([] { std::fprintf(stderr, "ended at %llu ms\n", static_cast<unsigned long long>(pc::now_ms())); });
        discfill::run();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "ended at 50[0-9][0-9] ms");
}

TEST(Discfill, CtrlZInAPacedPassStopsForTheShellAndGoesOn) {
  pc::Settings s = settings_with("2 0 Enter +5000 C-z");
  s.speed = pc::Speed::Lower;
  pc::MachineGuard guard(s);
  EXPECT_EQ(discfill::run(), 0);
  EXPECT_EQ(pc::headless_host()->stops(), 1);
  EXPECT_EQ(pc::machine().video.mode, 3);
}

}  // namespace
