// A one-line field that scrolls sideways, for texts longer than the field
// (a file name with its path): up to 255 characters typed, seen and edited
// in a field of a few dozen columns. It takes the keys of the one-line
// editor (keyboard.h) with their meanings, and the same insert mode.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

// Edits `initial` in a field of `width` columns at (column, row); the result
// is the edited text, `lastKey` the key that ended it (Enter, Esc, or the
// scan code of Up or Down with KeyWasExtended true). After Esc: the initial
// text. The first key, when it is text, replaces the initial text.
ShortString EditScrollingLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& initial,
                              uint8_t& lastKey);

// As AskLine: `prompt` in bright white, the highlighted field behind it,
// the edit, then prompt and the start of the text in the caller's colours.
void AskScrollingLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& prompt, ShortString& text,
                      uint8_t& lastKey);

// Where the field's window starts so that `position` (0-based, up to the
// text's length) is in view, moving the window as little as it can.
int ScrolledStart(int start, int position, int width);
