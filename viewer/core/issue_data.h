// The issue's three blocks, an index block and two text blocks, and the
// readers of their fields. Every reader takes the image it reads: the viewer
// its own copy in the memory block (viewer_issue.h binds it), the builder
// the image it builds or checks. Every other unit reads an issue only
// through these functions, never through raw offsets.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int kIndexBlockSize = 36960;
constexpr int kTextBlockSize = 64512;
constexpr int kIssueImageSize = kIndexBlockSize + 2 * kTextBlockSize;

struct IssueImage {
  uint8_t Index[kIndexBlockSize];
  uint8_t Text1[kTextBlockSize];
  uint8_t Text2[kTextBlockSize];
};
static_assert(sizeof(IssueImage) == kIssueImageSize, "the image is the three blocks, unpadded");

// The three blocks as the readers take them, wherever the image is held.
struct IssueBlocks {
  const uint8_t* Index;
  const uint8_t* Text1;
  const uint8_t* Text2;
};

IssueBlocks BlocksOf(const IssueImage& image);
// `image` holds kIssueImageSize bytes: the three blocks one after the other.
IssueBlocks BlocksOf(const uint8_t* image);

// Table sizes and string capacities of the index block.
constexpr int kTitleCapacity = 30;
constexpr int kMenuTextCapacity = 40;
constexpr int kInfoLineCapacity = 58;
constexpr int kMaxMenuHeaders = 3;
constexpr int kMaxMenuEntries = 56;
constexpr int kBlockEndEntries = 7;
constexpr int kMaxLines = 16800;
constexpr int kMaxSections = 140;
constexpr int kMaxInfoLines = 10;
constexpr int kMaxColourScheme = 18;
constexpr int kMaxOutputOptions = 3;
constexpr int kReservedBytes = 14;

// Byte offsets of the fields in the index block.
constexpr int kBlockCountOffset = 0;
constexpr int kLeftMarginOffset = 1;
constexpr int kColourSchemeOffset = 2;
constexpr int kTitleOffset = 3;
constexpr int kMenuHeaderCountOffset = 34;
constexpr int kMenuHeaderOffset = 35;
constexpr int kMenuStyleOffset = 158;
constexpr int kMenuEntryCountOffset = 159;
constexpr int kMenuEntryOffset = 160;
constexpr int kBlockEndOffset = 2456;
constexpr int kLineCountOffset = 2470;
constexpr int kLineTableOffset = 2472;
constexpr int kSectionCountOffset = 36072;
constexpr int kSectionTableOffset = 36073;
constexpr int kDictionaryFlagOffset = 36353;
constexpr int kInfoLineCountOffset = 36354;
constexpr int kInfoLineOffset = 36355;
constexpr int kOutputOptionsOffset = 36945;
constexpr int kReservedOffset = 36946;

// The builder fills unused string bytes and table slots with this byte.
constexpr uint8_t kUnusedFill = 0x49;
// ... and pads the text blocks behind their last line with blanks.
constexpr uint8_t kBlockPadding = 0x20;

// Output options: which of printing and saving the issue offers.
constexpr uint8_t kOfferPrinting = 1;
constexpr uint8_t kOfferSaving = 2;

uint8_t BlockCount(const IssueBlocks& issue);
uint8_t LeftMargin(const IssueBlocks& issue);
uint8_t ColourSchemeByte(const IssueBlocks& issue);
FixedString<kTitleCapacity> IssueTitle(const IssueBlocks& issue);
uint8_t MenuHeaderCount(const IssueBlocks& issue);
FixedString<kMenuTextCapacity> MenuHeaderLine(const IssueBlocks& issue, int k);  // k = 1..3
uint8_t MenuStyle(const IssueBlocks& issue);
uint8_t MenuEntryCount(const IssueBlocks& issue);
FixedString<kMenuTextCapacity> MenuTitle(const IssueBlocks& issue, int k);  // k = 1..56
uint16_t BlockEndEntry(const IssueBlocks& issue, int i);                     // i = 1..7
uint16_t BlockEnd1(const IssueBlocks& issue);   // T, the last line of the first text block
uint16_t LineCountN(const IssueBlocks& issue);  // N
uint16_t LineOffset(const IssueBlocks& issue, int n);  // n = 1..N, offset within the line's block
uint8_t SectionCount(const IssueBlocks& issue);
uint16_t SectionStart(const IssueBlocks& issue, int i);  // i = 1..140, first line of section i
uint8_t DictionaryFlag(const IssueBlocks& issue);
uint8_t InfoLineCount(const IssueBlocks& issue);
FixedString<kInfoLineCapacity> InfoLine(const IssueBlocks& issue, int i);  // i = 1..10
uint8_t OutputOptions(const IssueBlocks& issue);

// The string fields above are copies with their length cut at the capacity,
// so that a bad length byte can never make a reader run past the field.

// The fields the viewer changes in memory at run time, in place: the scheme
// byte when the reader cycles the colours, the menu style and the menu
// titles when the menu sets itself up (titles as stored, length uncut).
uint8_t& ColourSchemeByte(IssueImage& image);
uint8_t& MenuStyle(IssueImage& image);
FixedString<kMenuTextCapacity>& MenuTitle(IssueImage& image, int k);

// The text block holding line n: the first when n <= T, else the second.
const uint8_t* SelectBlock(const IssueBlocks& issue, int n);

// Where line n starts. False for a line number outside 1..N; the tables are
// not touched then.
struct LineStart {
  const uint8_t* Block;
  uint16_t Offset;
};
bool LocateLine(const IssueBlocks& issue, int n, LineStart& start);

// The substitution dictionary: code c (127..254) stands for entry c - 126.
constexpr uint8_t kFirstDictionaryCode = 127;
constexpr uint8_t kLastDictionaryCode = 254;
constexpr int kDictionaryEntries = 128;
constexpr int kDictionaryEntryCapacity = 6;
using DictionaryString = FixedString<kDictionaryEntryCapacity>;
extern const DictionaryString SubstitutionDictionary[kDictionaryEntries];

inline bool IsDictionaryCode(uint8_t b) { return b >= kFirstDictionaryCode && b <= kLastDictionaryCode; }
inline const DictionaryString& DictionaryEntry(uint8_t code) {
  return SubstitutionDictionary[code - kFirstDictionaryCode];
}
