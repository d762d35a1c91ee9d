// The issue this viewer shows. Start-up binds it once to the viewer's copy
// of its image in the memory block (LoadIssueImage); from then on the
// viewer's units read it through the operations below, each the reader of
// issue_data or line_decoding applied to the bound image.
#pragma once

#include <cstdint>

#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"
#include "viewer/support/short_string.h"

void BindIssue(IssueImage& image);
IssueImage& BoundIssue();
// Goes up at every BindIssue: what is worked out from the issue's text once
// (the search's folded copy) knows when it was made for another issue.
uint32_t IssueBinding();

uint8_t LeftMargin();
uint8_t& ColourSchemeByte();  // rewritten in memory when the reader cycles the scheme
FixedString<kTitleCapacity> IssueTitle();
uint8_t MenuHeaderCount();
FixedString<kMenuTextCapacity> MenuHeaderLine(int k);  // k = 1..3
uint8_t& MenuStyle();                                  // the menu may replace it in memory
uint8_t MenuEntryCount();
FixedString<kMenuTextCapacity>& MenuTitle(int k);  // k = 1..56, in place: the menu pads titles
uint16_t LineCountN();                             // N
uint8_t SectionCount();
uint16_t SectionStart(int i);  // i = 1..140, first line of section i
uint8_t DictionaryFlag();
uint8_t InfoLineCount();
FixedString<kInfoLineCapacity> InfoLine(int i);  // i = 1..10
uint8_t OutputOptions();

const uint8_t* SelectBlock(int n);
bool LocateLine(int n, LineStart& start);

ShortString GetLineText(int n, bool keepCodes);
ShortString GetLineText(int n, bool keepCodes, bool& isRunLength);
