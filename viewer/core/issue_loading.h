// Copies an issue image into the viewer's memory block, as a loader would
// place the program's data, and points Issue at the copy.
#pragma once

#include <cstdint>

// False when the block has no room for it.
bool LoadIssueImage(const uint8_t* image);
