// How a unit of the emulated PC reaches its state: the machine that runs
// lends each unit its record (bind), and the unit's functions work on it.
// Reaching a unit while no machine is there is a fault of the program.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pc {

template <typename State>
State& bound_state(State* state, const char* unit) {
  if (!state) {
    std::fprintf(stderr, "internal error: the %s has no machine (pc::boot or a test's machine missing)\n", unit);
    std::abort();
  }
  return *state;
}

}  // namespace pc
