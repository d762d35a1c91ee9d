// Small writing helpers for the bars and the bottom-row prompts.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

// `text` centred between the columns left..right of `row` (from `left` when
// it does not fit), in `attr`.
void WriteCentred(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, const ShortString& text);

// `text` at the console cursor in the current text attribute; the cursor
// ends on the column after it.
void WriteAtCursor(const ShortString& text);

// The bottom row blank in NormalAttr.
void ClearStatusRow();

// The bottom row blank in `attr`: a prompt starts on a clean row, so no
// status text is left standing behind it.
void ClearPromptRow(uint8_t attr);

// `number` right-aligned in `width` columns (wider when it needs more).
ShortString NumberText(uint32_t number, uint8_t width);
