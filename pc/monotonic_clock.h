// The host's clock for timeouts and pacing: monotonic milliseconds, less the
// time the program spent stopped by the shell's job control. A message
// shown for a second and a printer given ten seconds to take bytes have as
// much of their time left after the shell's fg as they had at its stop.
#pragma once

#include <cstdint>

namespace pc {

uint64_t monotonic_ms();

// The program stops for the shell, and goes on again: the stop handler
// calls these around the stop (both safe inside a signal handler).
void clock_stops();
void clock_goes_on();

}  // namespace pc
