// The host's real clock: monotonic milliseconds, for timeouts and pacing.
#pragma once

#include <cstdint>

namespace pc {

uint64_t monotonic_ms();

}  // namespace pc
