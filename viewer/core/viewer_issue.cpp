#include "viewer/core/viewer_issue.h"

namespace {

IssueImage* Bound = nullptr;
uint32_t Binding = 0;

IssueBlocks Blocks() { return BlocksOf(*Bound); }

}  // namespace

void BindIssue(IssueImage& image) {
  Bound = &image;
  ++Binding;
}
IssueImage& BoundIssue() { return *Bound; }
uint32_t IssueBinding() { return Binding; }

uint8_t LeftMargin() { return LeftMargin(Blocks()); }
uint8_t& ColourSchemeByte() { return ColourSchemeByte(*Bound); }
FixedString<kTitleCapacity> IssueTitle() { return IssueTitle(Blocks()); }
uint8_t MenuHeaderCount() { return MenuHeaderCount(Blocks()); }
FixedString<kMenuTextCapacity> MenuHeaderLine(int k) { return MenuHeaderLine(Blocks(), k); }
uint8_t& MenuStyle() { return MenuStyle(*Bound); }
uint8_t MenuEntryCount() { return MenuEntryCount(Blocks()); }
FixedString<kMenuTextCapacity>& MenuTitle(int k) { return MenuTitle(*Bound, k); }
uint16_t LineCountN() { return LineCountN(Blocks()); }
uint8_t SectionCount() { return SectionCount(Blocks()); }
uint16_t SectionStart(int i) { return SectionStart(Blocks(), i); }
uint8_t DictionaryFlag() { return DictionaryFlag(Blocks()); }
uint8_t InfoLineCount() { return InfoLineCount(Blocks()); }
FixedString<kInfoLineCapacity> InfoLine(int i) { return InfoLine(Blocks(), i); }
uint8_t OutputOptions() { return OutputOptions(Blocks()); }

const uint8_t* SelectBlock(int n) { return SelectBlock(Blocks(), n); }
bool LocateLine(int n, LineStart& start) { return LocateLine(Blocks(), n, start); }

ShortString GetLineText(int n, bool keepCodes) { return GetLineText(Blocks(), n, keepCodes); }

ShortString GetLineText(int n, bool keepCodes, bool& isRunLength) {
  return GetLineText(Blocks(), n, keepCodes, isRunLength);
}
