// Copies an issue image into the viewer's memory block, as a loader would
// place the program's data, and binds the viewer's issue to the copy.
#pragma once

#include <cstdint>

// False when the block has no room for it.
bool LoadIssueImage(const uint8_t* image);
