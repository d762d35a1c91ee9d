// Program links in the issue text and the launch list that the X key opens.
// A link line's text (codes kept) begins with "[X"; its marker runs to the
// first "]" at position 4 or later and is never shown.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

// True when line n is not a run-length line and its text begins with "[X".
// Lines outside 1..LineCount are never links.
bool IsLinkLine(int n);

// Characters the hidden marker occupies, the closing "]" included; the text's
// length plus one when no "]" closes it; 0 for a text that is not a link.
uint8_t LinkPrefixLength(const ShortString& text);

// The X key: starts the one link on the screen, or lets the reader pick one
// of several; then redraws the bars and the page in every case.
void ChooseProgram();
