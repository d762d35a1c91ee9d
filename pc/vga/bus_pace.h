// The pace of the mode-13h frame: every store a program makes into it
// costs the time it took on a machine of the period, at the speed the
// settings name (VELLUM_SPEED). A model of our own, written up with its
// figures in docs/period-pace.md:
//
// - the program's own work per store: a step of its line loop, and the
//   set-up of a new line when the store does not go on from the last one
//   (the next byte of a row, or the byte below in a column);
// - a bus write cycle per 16-bit word: the odd byte right after its even
//   neighbour rides in the same cycle;
// - a write of the card's memory per group of four bytes (one address of
//   its four planes): its posted-write buffer gathers consecutive bytes.
//
// The time goes to the clock the program sees (pc/host_link.h), so the
// headless clock stays virtual and a display shows the drawing grow.
// Reads of the frame, the text screen and the colour registers cost nothing.
#pragma once

#include <cstdint>

#include "pc/settings.h"

namespace pc {

// What one store costs, in picoseconds, by what it shares with the last.
struct StoreCosts {
  uint64_t step = 0;     // the loop's step, every store
  uint64_t line = 0;     // more for a store that starts a new line
  uint64_t cycle = 0;    // a bus write cycle
  uint64_t memory = 0;   // a write of the card's memory
};

struct BusPaceState {
  bool paced = false;  // false: stores cost nothing (Speed::Max)
  StoreCosts costs;
  uint32_t last = 0xFFFF0000u;  // frame offset of the last store; far from any
  uint64_t owed_ps = 0;         // not yet handed to the clock
  uint64_t charged_ps = 0;      // all the time charged since the speed was set
};

// The machine lends the unit its state.
void bind_bus_pace(BusPaceState* state);
BusPaceState& bus_pace_state();

// The costs of a store at `speed`; all zero for Speed::Max.
StoreCosts store_costs(Speed speed);

// Sets the pace of a machine of `speed` and forgets what was charged.
void set_bus_pace(Speed speed);

// One store at `offset` into the frame, and `count` consecutive stores from
// `offset` on (a fill): their time is charged.
void charge_frame_store(uint32_t offset);
void charge_frame_fill(uint32_t offset, uint32_t count);

}  // namespace pc
