// The title bar (row 1) and the status bar (the bottom row) with the
// position figures and the current section's title.
#pragma once

#include "viewer/support/short_string.h"

// Both bars, then ShowPosition.
void DrawBars();

// The last shown line and its percentage on the status bar, and the
// current section's title in the title bar. While a status message is
// shown and no key has been read since, the bottom row keeps the message;
// after the next key the status bar comes back in its place.
void ShowPosition();

// `text` (cut to 80 columns, padded with blanks) on the bottom row in
// StatusAttr, where it stays until the next key: what a command that ends
// without a question tells the reader of its outcome.
void ShowStatusMessage(const ShortString& text);

// The 80 characters of the status bar for the output options.
ShortString StatusBarText();

// `text` on the bottom row in place of the status bar, kept there through
// every key and redraw until ClearStandingMessage: what must stay in view
// while it holds, such as a watched issue's failed rebuild.
void ShowStandingMessage(const ShortString& text);
void ClearStandingMessage();
