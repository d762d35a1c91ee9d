// The choice of what to output (whole issue, current section or the lines
// on the screen) that comes before saving and printing, and the bottom-row
// error message that waits for Esc.
#pragma once

#include "viewer/support/short_string.h"

// Sets the current range (Finder->RangeFirst/RangeLast) and the last prompt
// key; on Esc the range stays as it was and PromptCancelled() is true.
void ChooseOutputScope();

// "  <message>.  Press Esc.  " on the bottom row in PromptAttr until a plain
// Esc, then the bars redrawn.
void ShowErrorAndWaitEsc(const ShortString& message);
