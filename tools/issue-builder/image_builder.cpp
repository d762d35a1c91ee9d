/*
 * Turns an issue into one buffer: an index block followed by two text blocks. BuildImage encodes
 * all lines, places the encoded bytes, writes the index from those placements and validates the
 * whole; the caller's image is replaced only after the last step succeeds. ReportLineProblems runs
 * the same encoder just for its errors and discards the bytes.
 */
#include "tools/issue-builder/image_builder.h"

#include <cstring>

#include "tools/issue-builder/image_validator.h"
#include "tools/issue-builder/line_encoder.h"
#include "viewer/core/issue_data.h"

namespace builder {

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void PutWord(uint8_t* index, int offset, uint16_t value) {
  index[offset] = static_cast<uint8_t>(value & 0xFF);
  index[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A string field: length byte, the characters, the unused rest left "I".
void PutString(uint8_t* index, int offset, const Bytes& text) {
  // No length is checked here: the text must fit its field and the one-byte count, or it would run
  // into the next field.
  index[offset] = static_cast<uint8_t>(text.size());
  if (!text.empty()) std::memcpy(index + offset + 1, text.data(), text.size());
}

// `offset` counts from the start of the line's own block, not of the image.
struct PlacedLine {
  int block = 1;
  int offset = 0;
};

// Lines are never split, and once block 2 is begun no later line goes back to block 1, so one
// number tells which block a line is in. With 10 bytes left in block 1, a line of 12 goes to
// offset 0 of block 2 and a following line of 5 to offset 12.
bool PlaceLines(const IssueSource& issue, const std::vector<Bytes>& stored, uint8_t* text1, uint8_t* text2,
                std::vector<PlacedLine>& placed, int& lastOfBlock1, Diagnostics& diagnostics) {
  int block = 1;
  int used = 0;
  lastOfBlock1 = 0;
  for (size_t i = 0; i < stored.size(); ++i) {
    int size = static_cast<int>(stored[i].size());
    if (block == 1 && used + size > kTextBlockSize) {
      block = 2;
      used = 0;
    }
    // Not an else: a line just moved to block 2 is tested against that block as well.
    if (used + size > kTextBlockSize) {
      size_t rest = 0;
      for (size_t k = i; k < stored.size(); ++k) rest += stored[k].size();
      Report(diagnostics, issue.lines[i].place,
             "the issue is too long: from this line on, " + std::to_string(rest) +
                 " more bytes of stored lines do not fit into the two text blocks");
      return false;
    }
    std::memcpy((block == 1 ? text1 : text2) + used, stored[i].data(), size);
    placed.push_back({block, used});
    used += size;
    // Line numbers start at 1, hence i + 1; the value stays 0 when block 1 receives no line.
    if (block == 1) lastOfBlock1 = static_cast<int>(i + 1);
  }
  return true;
}

void WriteIndex(const IssueSource& issue, const std::vector<PlacedLine>& placed, int lastOfBlock1,
                uint8_t* index) {
  // Filled first, so that string tails and table entries not written below keep the fill value.
  std::memset(index, kUnusedFill, kIndexBlockSize);
  index[kBlockCountOffset] = 2;
  index[kLeftMarginOffset] = issue.leftMargin;
  index[kColourSchemeOffset] = issue.colourScheme;
  PutString(index, kTitleOffset, issue.title.text);
  index[kMenuHeaderCountOffset] = static_cast<uint8_t>(issue.menuHeaders.size());
  // Fields lie capacity plus one apart, the extra byte being the length.
  for (size_t k = 0; k < issue.menuHeaders.size(); ++k)
    PutString(index, kMenuHeaderOffset + (kMenuTextCapacity + 1) * static_cast<int>(k), issue.menuHeaders[k].text);
  index[kMenuStyleOffset] = issue.menuStyle;
  index[kMenuEntryCountOffset] = static_cast<uint8_t>(issue.sections.size());
  for (size_t k = 0; k < issue.sections.size(); ++k)
    PutString(index, kMenuEntryOffset + (kMenuTextCapacity + 1) * static_cast<int>(k), issue.sections[k].title.text);
  uint16_t lineCount = static_cast<uint16_t>(placed.size());
  // Block ends are running line numbers: 30 lines in block 1 and 12 in block 2 give 30, 42, then
  // zeros.
  PutWord(index, kBlockEndOffset, static_cast<uint16_t>(lastOfBlock1));
  PutWord(index, kBlockEndOffset + 2, lineCount);
  for (int i = 3; i <= kBlockEndEntries; ++i) PutWord(index, kBlockEndOffset + 2 * (i - 1), 0);
  PutWord(index, kLineCountOffset, lineCount);
  // Offsets restart at 0 in block 2, so an entry needs the block ends to be located.
  for (size_t n = 0; n < placed.size(); ++n)
    PutWord(index, kLineTableOffset + 2 * static_cast<int>(n), static_cast<uint16_t>(placed[n].offset));
  index[kSectionCountOffset] = static_cast<uint8_t>(issue.sections.size());
  // Same order as the menu titles above, so entry i of both belongs to one section.
  for (size_t i = 0; i < issue.sections.size(); ++i)
    PutWord(index, kSectionTableOffset + 2 * static_cast<int>(i), static_cast<uint16_t>(issue.sections[i].firstLine));
  index[kDictionaryFlagOffset] = issue.dictionary ? 1 : 0;
  index[kInfoLineCountOffset] = static_cast<uint8_t>(issue.infoLines.size());
  for (size_t i = 0; i < issue.infoLines.size(); ++i)
    PutString(index, kInfoLineOffset + (kInfoLineCapacity + 1) * static_cast<int>(i), issue.infoLines[i].text);
  index[kOutputOptionsOffset] = issue.outputOptions;
  std::memset(index + kReservedOffset, 0, kReservedBytes);
}

}  // namespace

void ReportLineProblems(const IssueSource& issue, Diagnostics& diagnostics) {
  // Fixed on entry, so that problems added by this loop do not hide later lines. Warnings at a
  // line's place count as well.
  size_t known = diagnostics.size();
  for (const SourceLine& line : issue.lines) {
    bool reported = false;
    for (size_t i = 0; i < known && !reported; ++i)
      reported = diagnostics[i].place.file == line.place.file && diagnostics[i].place.line == line.place.line;
    if (reported) continue;
    Bytes stored;
    std::string error;
    if (!EncodeLine(line, issue.dictionary, issue.leftMargin, stored, error)) Report(diagnostics, line.place, error);
  }
}

bool BuildImage(const IssueSource& issue, std::vector<uint8_t>& image, Diagnostics& diagnostics) {
  // Only diagnostics added during this call stop the build; earlier ones, such as warnings, do
  // not.
  size_t before = diagnostics.size();
  if (issue.lines.size() > static_cast<size_t>(kMaxLines)) {
    // Index kMaxLines, counted from 0, is the first line beyond the table.
    Report(diagnostics, issue.lines[kMaxLines].place,
           "the issue has " + std::to_string(issue.lines.size()) + " lines; at most " +
               std::to_string(kMaxLines) + " fit into the line table");
    return false;
  }
  std::vector<Bytes> stored(issue.lines.size());
  // Goes on after a failed line, so that one run names them all.
  for (size_t i = 0; i < issue.lines.size(); ++i) {
    std::string error;
    if (!EncodeLine(issue.lines[i], issue.dictionary, issue.leftMargin, stored[i], error)) Report(diagnostics, issue.lines[i].place, error);
  }
  if (diagnostics.size() != before) return false;

  // The padding value remains behind the last line of each text block; WriteIndex overwrites the
  // index part.
  std::vector<uint8_t> result(kIssueImageSize, kBlockPadding);
  uint8_t* index = result.data();
  uint8_t* text1 = index + kIndexBlockSize;
  uint8_t* text2 = text1 + kTextBlockSize;
  std::vector<PlacedLine> placed;
  int lastOfBlock1 = 0;
  if (!PlaceLines(issue, stored, text1, text2, placed, lastOfBlock1, diagnostics)) return false;
  WriteIndex(issue, placed, lastOfBlock1, index);

  // Any problem found here refuses the image, even though each line encoded and fitted.
  Diagnostics problems = DescribeSourceProblems(ValidateImage(result.data()), issue);
  if (!problems.empty()) {
    diagnostics.insert(diagnostics.end(), problems.begin(), problems.end());
    return false;
  }
  image = std::move(result);
  return true;
}

}  // namespace builder
