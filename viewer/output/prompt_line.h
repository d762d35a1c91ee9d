// The one-line text prompt of the bottom row, used by the search, the save
// and the print dialogues, and the key that ended the last bottom-row question.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int PromptFieldWidth = 37;

struct PromptState {
  uint8_t LastPromptKey;  // the key that ended the last bottom-row question
};

extern PromptState* Prompt;

void PromptLineStartUp();

// Edits `result` (starting from `start`) in a 37-column field behind a blank
// and `prompt` at column 1 of the bottom row, in PromptAttr. `exitKey` is the
// key that ended the edit (Esc: cancelled). Leaves the cursor hidden, the
// normal attribute in use and the bars redrawn.
void PromptLine(ShortString& result, const ShortString& prompt, const ShortString& start, uint8_t& exitKey);

// The same for a file name: the field scrolls sideways, so that a path of up
// to 255 characters can be typed, seen and edited.
void PromptFileName(ShortString& result, const ShortString& prompt, const ShortString& start, uint8_t& exitKey);

// True when the last bottom-row question was left with Esc.
bool PromptCancelled();
