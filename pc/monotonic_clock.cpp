#include "pc/monotonic_clock.h"

#include <time.h>

#include <atomic>

namespace pc {
namespace {

std::atomic<uint64_t> g_stopped_ms{0};     // all stops so far
std::atomic<uint64_t> g_stop_began_ms{0};  // 0: not stopped
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the stop handler updates the clock");

uint64_t clock_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

}  // namespace

uint64_t monotonic_ms() { return clock_ms() - g_stopped_ms.load(); }

void clock_stops() { g_stop_began_ms.store(clock_ms()); }

void clock_goes_on() {
  uint64_t began = g_stop_began_ms.exchange(0);
  if (began != 0) g_stopped_ms.fetch_add(clock_ms() - began);
}

}  // namespace pc
