// Stored forms of issue lines. A text line is stored as an ordinary line
// with the fewest bytes the fixed dictionary allows (an optimal parse), as a
// literal line when it holds characters 127..254, or as a run-length line
// when that is shorter and shows the same (only with no left margin: a
// run-length line starts at the first column, a text line after the margin).
#pragma once

#include <string>
#include <vector>

#include "tools/issue-builder/issue_source.h"

namespace builder {

// The shortest ordinary-line bytes for `text` (no end byte): each dictionary
// entry that matches may replace its characters by its code. Nothing inside
// a leading program link marker is replaced.
Bytes OptimalDictionaryParse(const Bytes& text);

// The bytes of run values as a run-length line stores them: 0, 9, 10, 13, 26
// and 27 escaped as 00h 00h digit, any other value as itself.
void AppendRunValue(Bytes& out, uint8_t value);

// A run-length line of the given runs, with or without attributes, ended by 0Dh.
Bytes EncodeRunLine(const std::vector<Run>& runs, bool withAttributes);

// The shortest 00h run-length line for plain text (no end byte accounting
// needed by callers: the result is complete, ended by 0Dh).
Bytes EncodeTextAsRuns(const Bytes& text);

// Whether a text line shows exactly the same as a 00h run-length line, on
// screen, in saved files and on paper: the left margin is 0, the text fits
// the 80 columns, it holds plain characters only (nothing below 20h, no "~")
// and no screen-only or program link prefix, which only text lines have.
bool RunsShowSameText(const Bytes& text, uint8_t leftMargin);

// The stored form of one source line, ended by 0Dh, for an issue with the
// given dictionary flag and left margin. False with `error` set when the
// line cannot be stored at all.
bool EncodeLine(const SourceLine& line, bool dictionaryFlag, uint8_t leftMargin, Bytes& stored,
                std::string& error);

}  // namespace builder
