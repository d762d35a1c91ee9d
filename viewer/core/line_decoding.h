// The stored forms of an issue line and the readers built on them: ReadRun
// reads one run of a run-length line, GetLineText turns a line into plain
// text for the search, saving, printing and the program links.
//
// Every reader stops at the line's 0Dh and at the end of its text block, so
// even malformed data never makes it read outside the block.
#pragma once

#include <cstdint>

#include "viewer/core/issue_data.h"
#include "viewer/support/short_string.h"

constexpr uint8_t kEndOfLine = 0x0D;
constexpr uint8_t kRunLineWithAttributes = 0x1B;  // runs of attribute, character, count
constexpr uint8_t kRunLineNormal = 0x00;          // runs of character, count in NormalAttr
constexpr uint8_t kLiteralMark = 0x01;            // bytes 127..254 are characters, not codes
constexpr uint8_t kTab = 0x09;
constexpr int kTabWidth = 8;
constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kPageBreakMark = 0x7E;  // "~": never shown, a page break on paper
constexpr uint8_t kHighlight1Code = 0x06;
constexpr uint8_t kHighlight2Code = 0x10;
constexpr uint8_t kHighlight3Code = 0x03;
constexpr uint8_t kNormalCode = 0x04;  // 05h and 11h mean the same
constexpr uint8_t kRunEscape = 0x00;   // 00h 00h and a digit: an escaped run value

// What an attribute code switches to; None for a byte that is not one.
enum class AttributeCode : uint8_t { None, Normal, Highlight1, Highlight2, Highlight3 };
AttributeCode AttributeCodeOf(uint8_t b);
inline bool IsAttributeCode(uint8_t b) { return AttributeCodeOf(b) != AttributeCode::None; }

enum class LineForm : uint8_t { Ordinary, Literal, RunLength };

inline bool IsRunLengthKind(uint8_t first) {
  return first == kRunLineWithAttributes || first == kRunLineNormal;
}

// The value that an escaped run value (00h 00h digit) stands for.
uint8_t EscapedRunValue(uint8_t digit);

// The run being shown: ReadRun overwrites it, the screen reader draws it.
struct RunState {
  uint8_t Attr = 0;
  uint8_t Char = ' ';
  uint8_t Count = 0;
};

// Reads one value of a run at `position` (a byte, or 00h 00h digit).
// False, with nothing consumed, at the line's 0Dh or the block's end.
bool ReadRunValue(const uint8_t* block, uint16_t& position, uint8_t& value, bool* escaped = nullptr);

// Reads the run at `position` of a run-length line of the given kind (1Bh
// or 00h) and returns the bytes consumed (0..9); at 0Dh it consumes nothing
// and leaves `run` alone. A run cut short by 0Dh or the block's end consumes
// the bytes up to there and gets count 0; `complete` says which happened.
uint8_t ReadRun(const uint8_t* block, uint16_t& position, uint8_t kind, uint8_t normalAttr,
                RunState& run);
uint8_t ReadRun(const uint8_t* block, uint16_t& position, uint8_t kind, uint8_t normalAttr,
                RunState& run, bool& complete);

// Line n of `issue` as plain text of at most 255 characters: dictionary
// codes expanded, tabs as eight blanks, attribute codes dropped unless
// `keepCodes`, runs repeated (characters below 20h as blanks). Empty for n
// outside 1..N. `isRunLength` tells whether the line is a run-length line.
ShortString GetLineText(const IssueBlocks& issue, int n, bool keepCodes);
ShortString GetLineText(const IssueBlocks& issue, int n, bool keepCodes, bool& isRunLength);

// A program link line's text (codes kept) begins with "[X"; its marker runs
// to the first "]" at position 4 or later and is never shown. The characters
// the marker occupies, the closing "]" included; the text's length plus one
// when no "]" closes it; 0 for a text that is not a link.
uint8_t LinkPrefixLength(const ShortString& text);

// The parts of a program link line's text (codes kept): up to two options
// after "[X" (-P no pause, -S no swap, either case), then after the first
// ":" the program name, upper-cased, up to the first blank, and after the
// blanks that follow it the arguments, up to the "]" (or the end).
struct LinkParts {
  ShortString Program;
  ShortString Arguments;
  bool NoPause = false;
  bool NoSwap = false;
};
LinkParts SplitLink(const ShortString& text);

// What a full walk of one stored line found; the builder's checks use it so
// that they read lines exactly as the viewer does.
struct LineScan {
  LineForm Form = LineForm::Ordinary;
  bool Terminated = false;   // its 0Dh lies inside the block
  uint16_t EndOffset = 0;    // offset of that 0Dh, or the block size when missing
  int FullLength = 0;        // length of the text before cutting at 255
  bool RunCutShort = false;  // a run-length line whose last run is incomplete
};

// Walks the line at `offset` of `block`, appending its text to `text` when
// given (cut at its capacity).
LineScan ScanLine(const uint8_t* block, int offset, bool dictionaryFlag, bool keepCodes,
                  ShortString* text);
