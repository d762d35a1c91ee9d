// The title bar (row 1) and the status bar (the bottom row) with the
// position figures and the current section's title.
#pragma once

#include "viewer/support/short_string.h"

// Both bars, then ShowPosition.
void DrawBars();

// The last shown line and its percentage on the status bar, and the
// current section's title in the title bar.
void ShowPosition();

// The 80 characters of the status bar for the output options.
ShortString StatusBarText();
