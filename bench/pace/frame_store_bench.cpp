// What a store into the mode-13h frame costs today through FramePointer,
// beside its anchor, the same stores through a plain byte pointer into the
// same frame: at max (no pace) they should be alike; paced, the figure is
// the real cost of the model's charge per store (the time it charges to the
// program's clock is virtual on the headless host and not counted here).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "pc/vga/frame_pointer.h"
#include "pc/vga/vga_state.h"
#include "tests/support/machine_guard.h"

namespace {

pc::Settings at_speed(pc::Speed speed) {
  pc::Settings s;
  s.speed = speed;
  return s;
}

// The whole frame, row by row or column by column, one byte at a time.
template <typename Pointer>
void fill_rows(Pointer frame, uint8_t colour) {
  for (int y = 0; y < 200; ++y) {
    Pointer pixel = frame + y * 320;
    for (int x = 0; x < 320; ++x) *pixel++ = colour;
  }
}

template <typename Pointer>
void fill_columns(Pointer frame, uint8_t colour) {
  for (int x = 0; x < 320; ++x) {
    Pointer pixel = frame + x;
    for (int y = 0; y < 200; ++y, pixel += 320) *pixel = colour;
  }
}

void report(benchmark::State& state) {
  state.counters["ns_per_store"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 64000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainPointerRows(benchmark::State& state) {
  pc::MachineGuard guard(at_speed(pc::Speed::Max));
  uint8_t colour = 0;
  for (auto _ : state) {
    fill_rows(pc::vga_state().frame, ++colour);
    benchmark::ClobberMemory();
  }
  report(state);
}

void BM_FramePointerRows(benchmark::State& state) {
  pc::MachineGuard guard(at_speed(static_cast<pc::Speed>(state.range(0))));
  uint8_t colour = 0;
  for (auto _ : state) {
    fill_rows(pc::frame_pointer(), ++colour);
    benchmark::ClobberMemory();
  }
  report(state);
}

void BM_PlainPointerColumns(benchmark::State& state) {
  pc::MachineGuard guard(at_speed(pc::Speed::Max));
  uint8_t colour = 0;
  for (auto _ : state) {
    fill_columns(pc::vga_state().frame, ++colour);
    benchmark::ClobberMemory();
  }
  report(state);
}

void BM_FramePointerColumns(benchmark::State& state) {
  pc::MachineGuard guard(at_speed(static_cast<pc::Speed>(state.range(0))));
  uint8_t colour = 0;
  for (auto _ : state) {
    fill_columns(pc::frame_pointer(), ++colour);
    benchmark::ClobberMemory();
  }
  report(state);
}

const int64_t kMax = static_cast<int64_t>(pc::Speed::Max);
const int64_t kDefault = static_cast<int64_t>(pc::Speed::I486At50);

BENCHMARK(BM_PlainPointerRows);
BENCHMARK(BM_FramePointerRows)->ArgName("speed")->Arg(kMax)->Arg(kDefault);
BENCHMARK(BM_PlainPointerColumns);
BENCHMARK(BM_FramePointerColumns)->ArgName("speed")->Arg(kMax)->Arg(kDefault);

}  // namespace

BENCHMARK_MAIN();
