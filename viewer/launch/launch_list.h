// Program links in the issue text and the launch list that the X key opens.
// A link line's text (codes kept) begins with "[X" (LinkPrefixLength in
// line_decoding measures its marker).
#pragma once

// True when line n is not a run-length line and its text begins with "[X".
// Lines outside 1..LineCount are never links.
bool IsLinkLine(int n);

// The X key: starts the one link on the screen, or lets the reader pick one
// of several; then redraws the bars and the page in every case.
void ChooseProgram();
