#include "tests/fuzz/issue/issue_fuzz_bodies.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/image_dump.h"
#include "tools/issue-builder/image_validator.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace issue_fuzz {

namespace {

const char* CheckReadRuns(const std::vector<uint8_t>& block, int from) {
  for (int p = from; p < kTextBlockSize; ++p) {
    uint16_t position = static_cast<uint16_t>(p);
    RunState run;
    uint8_t kind = (p & 1) ? kRunLineWithAttributes : kRunLineNormal;
    uint8_t consumed = ReadRun(block.data(), position, kind, 0x07, run);
    if (consumed > 9) return "ReadRun consumed more than nine bytes";
    if (position != p + consumed) return "ReadRun moved by other than what it consumed";
    if (position > kTextBlockSize) return "ReadRun went past the block";
    for (int i = p; i < position; ++i)
      if (block[i] == kEndOfLine) return "ReadRun consumed a 0Dh";
  }
  return nullptr;
}

}  // namespace

const char* FuzzLineDecoding(const uint8_t* data, size_t size) {
  if (size < 3) return nullptr;
  bool dictionary = data[0] & 1;
  bool keepCodes = data[0] & 2;
  size_t length = std::min(size - 3, static_cast<size_t>(kTextBlockSize));
  // An exactly sized block: under the address sanitizer a read past it faults.
  std::vector<uint8_t> block(kTextBlockSize, data[1]);
  int start = kTextBlockSize - static_cast<int>(length);
  std::copy(data + 3, data + 3 + length, block.begin() + start);
  int offset = start + static_cast<int>(data[2] % (length + 1));

  ShortString text;
  LineScan scan = ScanLine(block.data(), offset, dictionary, keepCodes, &text);
  if (scan.EndOffset > kTextBlockSize) return "the scan ended past the block";
  if (scan.Terminated != (scan.EndOffset < kTextBlockSize)) return "Terminated disagrees with EndOffset";
  if (scan.Terminated && block[scan.EndOffset] != kEndOfLine) return "the line ended on a byte other than 0Dh";
  for (int i = offset; i < scan.EndOffset; ++i)
    if (block[i] == kEndOfLine) return "the scan read past a 0Dh";
  if (text.Length != std::min(scan.FullLength, 255)) return "the text is not the full length cut at 255";
  return CheckReadRuns(block, start);
}

namespace {

const std::vector<uint8_t>& BaseImage() {
  static const std::vector<uint8_t> image = [] {
    builder::IssueSource issue;
    builder::Diagnostics diagnostics;
    std::vector<uint8_t> built;
    builder::ParseIssueSource("base.issue",
                              ".title Fuzz base\n.menu-header Head\n.info Info\n"
                              ".section One\nPlain text with the dictionary.\n\\1high\\0 \\t tab \\p\n"
                              ".runs ═ 40\n.attr-runs 1Fh ─ 10 07 20h 3\n┌──┐ box\n[X:PLASMA]link\n"
                              ".section Two\n-C-screen\n\nlast\n",
                              issue, diagnostics);
    builder::BuildImage(issue, built, diagnostics);
    return built;
  }();
  return image;
}

}  // namespace

const char* FuzzIssueImage(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image = BaseImage();
  if (image.size() != static_cast<size_t>(kIssueImageSize)) return "the base image did not build";
  // Each four input bytes change one byte: three of position, one of value.
  // Positions favour the index block and the start of the first text block.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    uint32_t position = data[i] | data[i + 1] << 8 | (data[i + 2] & 0x03) << 16;
    if (data[i + 2] & 0x80) position %= kIndexBlockSize + 1024;
    image[position % kIssueImageSize] = data[i + 3];
  }
  std::vector<builder::ImageProblem> problems = builder::ValidateImage(image.data());
  std::string dump = builder::DumpImage(image.data());
  if (dump.empty()) return "the dump is empty";
  if (!problems.empty()) return nullptr;
  const IssueBlocks issue = BlocksOf(image.data());
  for (int n = 1; n <= LineCountN(issue); ++n) {
    LineStart start;
    if (!LocateLine(issue, n, start)) return "an accepted image has a line that cannot be located";
    LineScan scan = ScanLine(start.Block, start.Offset, DictionaryFlag(issue) != 0, true, nullptr);
    if (!scan.Terminated) return "an accepted image has a line without its 0Dh";
    if (scan.FullLength > 255) return "an accepted image has a line longer than 255";
  }
  for (int i = 1; i <= SectionCount(issue); ++i)
    if (SectionStart(issue, i) < 1 || SectionStart(issue, i) > LineCountN(issue))
      return "an accepted image has a section outside";
  return nullptr;
}

const char* FuzzIssueSource(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("include") != std::string::npos) return nullptr;  // no reading of other files
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!builder::ParseIssueSource("/nonexistent/fuzz.issue", text, issue, diagnostics)) {
    return diagnostics.empty() ? "a failed parse gave no message" : nullptr;
  }
  if (!builder::BuildImage(issue, image, diagnostics))
    return diagnostics.empty() ? "a failed build gave no message" : nullptr;
  if (!builder::ValidateImage(image.data()).empty()) return "a built image does not validate";
  std::string dump = builder::DumpImage(image.data());
  builder::IssueSource again;
  std::vector<uint8_t> rebuilt;
  if (!builder::ParseIssueSource("/nonexistent/fuzz.issue", dump, again, diagnostics) ||
      !builder::BuildImage(again, rebuilt, diagnostics))
    return "the dump of a built image does not build";
  if (rebuilt != image) return "the dump of a built image builds another image";
  return nullptr;
}

}  // namespace issue_fuzz
