// The viewer as a filter: when its standard output is a pipe or a file, and
// no display, key script or snapshot was asked for, it writes the whole
// issue there as saved text (so `vellum | grep WORD` and
// `vellum > issue.txt` work) and ends, without touching a terminal.
#pragma once

// Decided from the settings and standard output, before the machine starts.
bool IssueGoesToStandardOutput();

// What the text needs, and no more: the save unit's record. No printer
// channel is opened.
void TextOutputStartUp();

// The whole issue, as T saves it with "whole manuscript", to standard
// output; then the program ends with exit status 0. A reader that stops
// reading (`vellum | head`) ends it quietly, also with 0; any other write
// error is one line on standard error and exit status 1.
[[noreturn]] void WriteIssueToStandardOutput();
