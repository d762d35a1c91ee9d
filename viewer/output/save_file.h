// Saving part of the issue to a text file: two empty lines, then each line of
// the chosen range with the left margin, highlights as "<" and ">", CR LF.
// A save that does not finish never takes the place of the file that was
// there: the text goes to a temporary file beside it, renamed over on success.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int OutputNameCapacity = 80;
constexpr int SaveBufferBytes = 1024;

struct SaveState {
  FixedString<OutputNameCapacity> OutputFileName;  // offered again next time
  uint8_t Buffer[SaveBufferBytes];                  // the output file's buffer
};

extern SaveState* Saving;

void SaveFileStartUp();

// The key T.
void SaveToFile();

// The bytes a saved line is written as (without its CR LF): the margin, then
// the line with attribute codes as "<" / ">", form feed as a blank, "~" left
// out. Cut at the capacity.
ShortString SavedLineText(const ShortString& line, const ShortString& margin);
