// Saving part of the issue to a text file: two empty lines, then each line of
// the chosen range with the left margin, highlights as "<" and ">", CR LF.
// A save that does not finish never takes the place of the file that was
// there: the text goes to a temporary file beside it, renamed over on success.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int OutputNameCapacity = 255;
constexpr int SaveBufferBytes = 1024;

struct SaveState {
  FixedString<OutputNameCapacity> OutputFileName;  // offered again next time
  uint8_t Buffer[SaveBufferBytes];                  // the output file's buffer
};

extern SaveState* Saving;

void SaveFileStartUp();

// The key T.
void SaveToFile();
