// The search: a case-insensitive look for a piece of text in the whole issue
// (global) or in the section being read (local), line by line over the
// decoded text, and its repetition from the line after the last hit. A hit
// is brought to screen row 12 where possible and marked in MarkAttr.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int SearchTextCapacity = 80;
using SearchString = FixedString<SearchTextCapacity>;

struct SearchState {
  SearchString SearchText;       // as the reader typed it; offered again next time
  SearchString UpperSearchText;  // what is looked for
  bool LocalSearch;              // the search mode: false global, true local
  bool RepeatOnEnter;            // a plain Enter in the main loop acts as R
  bool RepeatFlag;               // set only for the duration of a repeated search
  uint16_t RangeFirst;           // the current range, shared with the output scope
  uint16_t RangeLast;
  uint16_t ResumeLine;           // the line after the last hit; 0 before any hit
  uint32_t Binding;              // the issue the range was set for (IssueBinding)
};

extern SearchState* Finder;

// The record, in the viewer's memory block (called by OutputStartUp).
void SearchStartUp();

// F (repeat false) and R or a repeating Enter (repeat true). The main loop
// calls the repeat only when SearchText is not empty. Leaves the bars redrawn.
void Search(bool repeat);

// The failure message of the last search on the bottom row (yellow on black).
void ReportSearchFailure();

// The current range for the section that holds CurrentLine (the whole issue
// when there is no section table).
void SetSectionRange();

// 1-based position of `upperText` in `line` with "a".."z" folded to upper
// case, 0 when absent. `upperText` must already be upper case.
int FindFolded(const ShortString& line, const SearchString& upperText);
