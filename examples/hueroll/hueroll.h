// HUEROLL: the ramp palette as a band of colour bars, still or rolling.
#pragma once

#include "examples/common/mode13h.h"

namespace hueroll {

extern palette_entry palette[ramp_size];

// The whole program; returns its exit status.
int run(int argc, char** argv);

}  // namespace hueroll
