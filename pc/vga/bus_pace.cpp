#include "pc/vga/bus_pace.h"

#include <cmath>

#include "pc/host_link.h"
#include "pc/unit_state.h"
#include "pc/vga/frame_geometry.h"

namespace pc {
namespace {

BusPaceState* g_pace = nullptr;

BusPaceState& pace() { return bound_state(g_pace, "bus pace"); }

// A machine of the period as the model sees it (docs/period-pace.md gives
// the sources). The CPU's clocks are those of the instruction tables; the
// bus clocks are the local bus at the CPU's clock on the 486s, the ISA bus
// at 8.33 MHz on the 386s. The card's wait states and the last factor are
// our fit to DISCFILL's table of suggestions.
struct PeriodMachine {
  Speed speed;
  double cpu_mhz;
  int step_clocks;    // the line loop's step: store, pointer, count, compare, branch
  int line_clocks;    // a new line: two multiplies, two divides, clamps, call
  double bus_mhz;
  int cycle_clocks;   // one write cycle on the bus
  int memory_clocks;  // the card's wait states for one write of its memory
  double fit;
};

const PeriodMachine kMachines[] = {
    {Speed::I486At50, 50, 7, 150, 50, 3, 40, 1},
    {Speed::I486At33, 33, 7, 150, 33, 3, 40, 1},
    {Speed::I486At25, 25, 7, 150, 25, 3, 40, 1},
    {Speed::I386At40, 40, 16, 220, 8.33, 3, 21, 8},
    {Speed::I386At33, 33, 16, 220, 8.33, 3, 21, 8},
    {Speed::Lower, 20, 16, 220, 8.33, 3, 21, 8},  // a 386SX at 20 MHz
};

uint64_t picoseconds(int clocks, double mhz, double fit) {
  return static_cast<uint64_t>(std::llround(clocks * 1e6 / mhz * fit));
}

// Whole nanoseconds go to the clock once a millisecond has gathered; the
// rest waits for the next stores.
constexpr uint64_t kHandOverPs = 1000000000;

}  // namespace

void bind_bus_pace(BusPaceState* state) { g_pace = state; }

BusPaceState& bus_pace_state() { return pace(); }

StoreCosts store_costs(Speed speed) {
  StoreCosts c;
  for (const PeriodMachine& m : kMachines) {
    if (m.speed != speed) continue;
    c.step = picoseconds(m.step_clocks, m.cpu_mhz, m.fit);
    c.line = picoseconds(m.line_clocks, m.cpu_mhz, m.fit);
    c.cycle = picoseconds(m.cycle_clocks, m.bus_mhz, m.fit);
    c.memory = picoseconds(m.memory_clocks, m.bus_mhz, m.fit);
  }
  return c;
}

void set_bus_pace(Speed speed) {
  BusPaceState& p = pace();
  p = BusPaceState();
  p.paced = speed != Speed::Max;
  p.costs = store_costs(speed);
}

void charge_frame_store(uint32_t offset) {
  BusPaceState& p = pace();
  if (!p.paced) return;
  uint32_t step = offset - p.last;
  bool along_row = step == 1;
  uint64_t cost = p.costs.step;
  if (!along_row && step != static_cast<uint32_t>(kFrameWidth)) cost += p.costs.line;
  if (!(along_row && (offset & 1))) cost += p.costs.cycle;   // the odd byte joins its word
  if (!(along_row && (offset & 3))) cost += p.costs.memory;  // four bytes, one memory write
  p.last = offset;
  p.charged_ps += cost;
  p.owed_ps += cost;
  if (p.owed_ps >= kHandOverPs) {
    spend_program_time(p.owed_ps / 1000);
    p.owed_ps %= 1000;
  }
}

void charge_frame_fill(uint32_t offset, uint32_t count) {
  if (!pace().paced) return;
  for (uint32_t i = 0; i < count; ++i) charge_frame_store(offset + i);
}

}  // namespace pc
