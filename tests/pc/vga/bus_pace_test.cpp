#include <gtest/gtest.h>

#include <cstdint>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host_link.h"
#include "pc/ports.h"
#include "pc/vga/bus_pace.h"
#include "pc/vga/frame_pointer.h"
#include "pc/vga/vga_state.h"
#include "tests/support/machine_guard.h"

namespace {

const pc::Speed kPacedSpeeds[] = {pc::Speed::I486At50, pc::Speed::I486At33, pc::Speed::I486At25,
                                  pc::Speed::I386At40, pc::Speed::I386At33, pc::Speed::Lower};

pc::Settings at_speed(pc::Speed speed) {
  pc::Settings s;
  s.speed = speed;
  return s;
}

uint64_t charged() { return pc::bus_pace_state().charged_ps; }

// The time of `count` stores from `start`, `stride` bytes apart.
uint64_t line_cost(uint32_t start, int stride, int count) {
  uint64_t before = charged();
  pc::FramePointer p = pc::frame_pointer(start);
  for (int i = 0; i < count; ++i, p += stride) *p = 9;
  return charged() - before;
}

// A row of pixels costs clearly less than a column of as many, at every
// speed: the row's bytes share bus cycles and memory writes.
TEST(BusPace, ARowCostsClearlyLessThanAColumn) {
  for (pc::Speed speed : kPacedSpeeds) {
    pc::MachineGuard guard(at_speed(speed));
    uint64_t row = line_cost(100 * 320 + 10, 1, 150);
    uint64_t column = line_cost(10 * 320 + 200, 320, 150);
    EXPECT_GT(row, 0u);
    EXPECT_GT(column * 2, row * 3) << static_cast<int>(speed);  // more than 1.5 times
  }
}

// What a store shares with the one before it decides its cost: the odd byte
// after its even neighbour rides in the same bus cycle, the bytes of one
// four-byte group in the same memory write, and only a store that goes on
// neither along a row nor down a column sets up a new line.
TEST(BusPace, ConsecutiveBytesCombineIntoWordsAndMemoryWrites) {
  pc::MachineGuard guard(at_speed(pc::Speed::I386At33));
  const pc::StoreCosts c = pc::store_costs(pc::Speed::I386At33);
  ASSERT_GT(c.line, 0u);
  ASSERT_GT(c.memory, 0u);
  struct Case {
    uint32_t start;
    int stride, count;
    uint64_t lines, cycles, writes;
  } cases[] = {
      {800, 1, 4, 1, 2, 1},      // one aligned group: two words, one memory write
      {801, 1, 4, 1, 3, 2},      // the same four bytes one further: split
      {800, 1, 8, 1, 4, 2},
      {800, 320, 4, 1, 4, 4},    // down a column: nothing shared, one line
      {800, 2, 4, 4, 4, 4},      // every other byte: each a line of its own
      {800, -1, 4, 4, 4, 4},     // a row drawn backwards shares nothing
  };
  for (const Case& k : cases) {
    line_cost(30000, 7, 1);  // the last store far away
    uint64_t want = k.count * c.step + k.lines * c.line + k.cycles * c.cycle + k.writes * c.memory;
    EXPECT_EQ(line_cost(k.start, k.stride, k.count), want) << k.start << " stride " << k.stride;
  }
}

// A fill costs what its bytes cost stored one by one, and stays on the frame.
TEST(BusPace, AFillIsChargedAsConsecutiveStores) {
  pc::MachineGuard guard(at_speed(pc::Speed::I486At25));
  line_cost(30000, 7, 1);
  uint64_t stored = line_cost(1003, 1, 5000);
  line_cost(30000, 7, 1);
  uint64_t before = charged();
  pc::fill_frame(pc::frame_pointer(1003), 4, 5000);
  EXPECT_EQ(charged() - before, stored);
  EXPECT_EQ(pc::vga_state().frame[1003 + 4999], 4);

  pc::fill_frame(pc::frame_pointer(63990), 5, 100);  // ten bytes are the frame's
  EXPECT_EQ(pc::vga_state().frame[63999], 5);
  pc::FramePointer off = pc::frame_pointer(64000);
  *off = 1;  // off the frame: nothing written, nothing charged
  EXPECT_EQ(static_cast<uint8_t>(off[5]), 0);
  uint64_t after_off = charged();
  *off = 1;
  EXPECT_EQ(charged(), after_off);
}

// The charge is the clock the program sees: whole milliseconds of it pass
// before the clock is read, and a long drawing is presented slice by slice
// (about every 14 ms), so that a display shows it growing.
TEST(BusPace, ChargedTimeMovesTheProgramsClockAndIsPresentedAsItGrows) {
  pc::MachineGuard guard(at_speed(pc::Speed::I386At40));
  pc::set_video_mode(0x13);
  uint64_t start = pc::now_ms();
  int presents = pc::headless_host()->presents();
  uint64_t before = charged();
  for (uint32_t i = 0; charged() - before < uint64_t{1000} * 1000000000; ++i) {
    pc::FramePointer p = pc::frame_pointer(i * 963 % 64000);  // scattered stores
    *p = 3;
  }
  uint64_t spent_ms = (charged() - before) / 1000000000;
  EXPECT_NEAR(static_cast<double>(pc::now_ms() - start), static_cast<double>(spent_ms), 2.0);
  int shown = pc::headless_host()->presents() - presents;
  EXPECT_GE(shown, 60);
  EXPECT_LE(shown, 80);
}

// Only the program's stores into the frame are paced: the colour registers,
// the console's captions drawn into the frame and the text screen are not.
TEST(BusPace, RegistersCaptionsAndTextCostNothing) {
  pc::MachineGuard guard(at_speed(pc::Speed::Lower));
  pc::set_video_mode(0x13);
  uint64_t start = pc::now_ms();
  for (int k = 0; k < 256; ++k) {
    pc::port_out(0x3C8, static_cast<uint8_t>(k));
    for (int c = 0; c < 3; ++c) pc::port_out(0x3C9, static_cast<uint8_t>(k & 63));
  }
  pc::crt::gotoxy(5, 5);
  pc::crt::write("Horizontal Lines");
  pc::set_video_mode(0x03);
  pc::crt::write("text mode");
  EXPECT_EQ(charged(), 0u);
  EXPECT_EQ(pc::now_ms(), start);
}

// At max a store is a plain store: nothing is charged, the clock stays.
TEST(BusPace, AtMaxStoresCostNothing) {
  pc::MachineGuard guard(at_speed(pc::Speed::Max));
  uint64_t start = pc::now_ms();
  EXPECT_EQ(line_cost(0, 1, 64000), 0u);
  EXPECT_EQ(line_cost(5, 320, 199), 0u);
  EXPECT_EQ(pc::now_ms(), start);
  EXPECT_EQ(pc::vga_state().frame[5 + 320 * 198], 9);
  const pc::StoreCosts c = pc::store_costs(pc::Speed::Max);
  EXPECT_EQ(c.step + c.line + c.cycle + c.memory, 0u);
}

}  // namespace
