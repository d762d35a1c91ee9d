// FRONTPIC: the title picture with retrace-synchronised palette
// rotation.
#pragma once

#include "examples/common/mode13h.h"
#include "examples/frontpic/title_picture.h"

namespace frontpic {

extern palette_entry palette[ramp_size];

void draw_run_picture(const run_record* picture);

// The whole program; returns its exit status.
int run();

}  // namespace frontpic
