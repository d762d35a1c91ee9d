// The issue that `vellum` carries inside its own executable. It sits in a
// fixed slot behind a unique 16-byte marker, so that `vellum-build` can put
// another issue into a copy of the program without a compiler.
#pragma once

#include <cstdint>

constexpr int kIssueSlotMarkerSize = 16;

// The image of the three issue blocks (index, first and second text block).
const uint8_t* EmbeddedIssueImage();

// False while the slot still holds the empty image of an unpatched build.
bool EmbeddedIssuePresent();
