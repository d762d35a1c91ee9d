/*
 * Checks an issue image block by block and gathers what is wrong as problems with a subject, a
 * 1-based index and a message. ImageChecker reads the header, strings and tables first; only when
 * the line count and the end of the first block are usable does it walk the text lines, since that
 * walk trusts both. A damaged count is reported once and cut to its table's size, so the remaining
 * checks stay inside the table. The two Describe functions then turn the same problems into
 * diagnostics, one placing them in the image, the other in the source the image was built from.
 */
#include "tools/issue-builder/image_validator.h"

#include "tools/issue-builder/utf8_text.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace builder {

namespace {

// The message in CheckLine spells this number out, so the two must change together.
constexpr int kMaxLineLength = 255;

// Good for one Run, which hands its problem list over to the caller.
class ImageChecker {
 public:
  explicit ImageChecker(const uint8_t* image) : issue_(BlocksOf(image)) {}

  std::vector<ImageProblem> Run() {
    CheckHeader();
    CheckStrings();
    CheckTables();
    // CheckTables must have run by now: it clears linesReadable_ when the line count or the first
    // block's end would lead CheckLines past the line table or into the wrong block.
    if (linesReadable_) CheckLines();
    return std::move(problems_);
  }

 private:
  void Problem(ImageSubject subject, int index, std::string message) {
    problems_.push_back({subject, index, std::move(message)});
  }

  uint8_t IndexByte(int offset) const { return issue_.Index[offset]; }

  // A count of 0 gives true, so a string that fills its capacity or a table without unused slots
  // passes.
  bool AllBytesAre(int offset, int count, uint8_t value) const {
    for (int i = 0; i < count; ++i)
      if (IndexByte(offset + i) != value) return false;
    return true;
  }

  void CheckHeader() {
    if (BlockCount(issue_) != 2)
      Problem(ImageSubject::Header, 0,
              "the block count is " + std::to_string(BlockCount(issue_)) + "; it must be 2");
    if (LeftMargin(issue_) > kMaxLeftMargin)
      Problem(ImageSubject::Header, 0, "the left margin is " + std::to_string(LeftMargin(issue_)) +
                                           "; at most " + std::to_string(kMaxLeftMargin) +
                                           " fit, one screen width");
    if (ColourSchemeByte(issue_) > kMaxColourScheme)
      Problem(ImageSubject::Header, 0, "the colour scheme is " + std::to_string(ColourSchemeByte(issue_)) +
                                           "; it must be 0 to " + std::to_string(kMaxColourScheme));
    if (OutputOptions(issue_) > kMaxOutputOptions)
      Problem(ImageSubject::Header, 0, "the output options are " + std::to_string(OutputOptions(issue_)) +
                                           "; they must be 0 to 3");
    if (!AllBytesAre(kReservedOffset, kReservedBytes, 0))
      Problem(ImageSubject::Header, 0, "the reserved bytes at the end of the index block are not zero");
  }

  // A string field: its length within the capacity, its unused bytes "I".
  void CheckString(ImageSubject subject, int index, int offset, int capacity, const char* what) {
    // A string field is a length byte followed by `capacity` bytes of text. With capacity 40 and
    // length 12, the 28 bytes from offset + 13 must hold the fill.
    int length = IndexByte(offset);
    if (length > capacity) {
      Problem(subject, index, std::string(what) + " has the length " + std::to_string(length) +
                                  "; at most " + std::to_string(capacity) + " fit");
      // A length over the capacity leaves no unused bytes to compare, so the one problem is
      // enough.
      return;
    }
    if (!AllBytesAre(offset + 1 + length, capacity - length, kUnusedFill))
      Problem(subject, index, std::string("the unused bytes of ") + what + " are not filled with \"I\"");
  }

  // A table of string slots of which the first `used` are in use.
  void CheckStringTable(ImageSubject subject, int offset, int slots, int used, int capacity,
                        const char* what) {
    for (int k = 1; k <= slots; ++k) {
      // Slots are numbered from 1 and take capacity + 1 bytes because of the length byte: with
      // capacity 40, slot 3 starts at offset + 82.
      int at = offset + (capacity + 1) * (k - 1);
      if (k <= used)
        CheckString(subject, k, at, capacity, what);
      else if (!AllBytesAre(at, capacity + 1, kUnusedFill))
        Problem(subject, k, std::string("the unused slot of ") + what + " " + std::to_string(k) +
                                " is not filled with \"I\"");
    }
  }

  // Returns a count that is within the table whatever the byte says: 12 with room for 10 is
  // reported once and comes back as 10, so the caller's loop covers the 10 real slots and no more.
  int CheckCount(uint8_t count, int most, const char* what) {
    if (count <= most) return count;
    Problem(ImageSubject::Header, 0, std::string("the ") + what + " is " + std::to_string(count) +
                                         "; at most " + std::to_string(most) + " fit");
    return most;
  }

  void CheckStrings() {
    CheckString(ImageSubject::Title, 0, kTitleOffset, kTitleCapacity, "the issue title");
    int headers = CheckCount(MenuHeaderCount(issue_), kMaxMenuHeaders, "menu header count");
    CheckStringTable(ImageSubject::MenuHeader, kMenuHeaderOffset, kMaxMenuHeaders, headers,
                     kMenuTextCapacity, "menu header line");
    int entries = CheckCount(MenuEntryCount(issue_), kMaxMenuEntries, "menu entry count");
    CheckStringTable(ImageSubject::MenuTitle, kMenuEntryOffset, kMaxMenuEntries, entries,
                     kMenuTextCapacity, "menu title");
    int infos = CheckCount(InfoLineCount(issue_), kMaxInfoLines, "info line count");
    CheckStringTable(ImageSubject::InfoLine, kInfoLineOffset, kMaxInfoLines, infos, kInfoLineCapacity,
                     "info line");
  }

  // Checks the line count, the block ends and the section table, and decides whether CheckLines
  // may run. It tests what the tables say about themselves; whether the line offsets match the
  // text is left to CheckLines.
  void CheckTables() {
    int n = LineCountN(issue_);
    int t = BlockEnd1(issue_);
    if (n > kMaxLines) {
      Problem(ImageSubject::Header, 0, "the line count is " + std::to_string(n) + "; the line table holds " +
                                           std::to_string(kMaxLines));
      linesReadable_ = false;
      // Keeps the comparisons below within the table; without it the count of unused slots would
      // turn negative.
      n = kMaxLines;
    }
    if (t > n) {
      Problem(ImageSubject::Header, 0, "the first text block ends at line " + std::to_string(t) +
                                           ", after the last line " + std::to_string(n));
      linesReadable_ = false;
    }
    // Compared with the stored count, not the reduced n, so an oversized count that both places
    // agree on is not reported a second time here.
    if (BlockEndEntry(issue_, 2) != LineCountN(issue_))
      Problem(ImageSubject::Header, 0, "the block end table's second entry is " +
                                           std::to_string(BlockEndEntry(issue_, 2)) +
                                           "; it must be the line count " + std::to_string(LineCountN(issue_)));
    for (int i = 3; i <= kBlockEndEntries; ++i)
      if (BlockEndEntry(issue_, i) != 0)
        Problem(ImageSubject::Header, 0, "entry " + std::to_string(i) + " of the block end table is not 0");
    // Each slot takes two bytes. With 10 lines the fill must start 20 bytes into the table and run
    // to its end.
    if (!AllBytesAre(kLineTableOffset + 2 * n, 2 * (kMaxLines - n), kUnusedFill))
      Problem(ImageSubject::Header, 0, "the unused line table slots are not filled with \"I\"");

    int sections = CheckCount(SectionCount(issue_), kMaxSections, "section count");
    // The stored counts are compared, since two different oversized counts could both be cut to
    // the same number.
    if (SectionCount(issue_) != MenuEntryCount(issue_))
      Problem(ImageSubject::Header, 0, "the section count " + std::to_string(SectionCount(issue_)) +
                                           " differs from the menu entry count " +
                                           std::to_string(MenuEntryCount(issue_)));
    int previous = 0;
    for (int i = 1; i <= sections; ++i) {
      int start = SectionStart(issue_, i);
      if (start < 1 || start > LineCountN(issue_))
        Problem(ImageSubject::Section, i, "the section starts at line " + std::to_string(start) +
                                              ", outside the lines 1 to " + std::to_string(LineCountN(issue_)));
      else if (start <= previous)
        Problem(ImageSubject::Section, i, "the section starts at line " + std::to_string(start) +
                                              ", not after the section before it (line " +
                                              std::to_string(previous) + ")");
      // Keeps the highest start so far. With starts 1, 50, 20, 30 in an issue of 60 lines, both 20
      // and 30 are reported against 50; keeping the latest start would let 30 pass.
      previous = start > previous ? start : previous;
    }
    if (!AllBytesAre(kSectionTableOffset + 2 * sections, 2 * (kMaxSections - sections), kUnusedFill))
      Problem(ImageSubject::Header, 0, "the unused section table slots are not filled with \"I\"");
  }

  // Walks the values of a run-length line from the byte after its kind byte. Values that were
  // stored escaped are fine whatever they are; the first bare one from the list below is reported
  // and ends the walk, so a line gives at most one such problem.
  void CheckRunValues(int n, const uint8_t* block, int offset) {
    uint16_t position = static_cast<uint16_t>(offset + 1);
    uint8_t value;
    bool escaped;
    while (ReadRunValue(block, position, value, &escaped)) {
      if (escaped) continue;
      if (value == 0 || value == 9 || value == 10 || value == 26 || value == 27) {
        Problem(ImageSubject::Line, n, "the run value " + HexByte(value) +
                                           " is stored bare; it must be escaped as 00h 00h and a digit");
        return;
      }
    }
  }

  // Expects a line that CheckLines has found to be terminated. `scan` holds the measurements of
  // that first pass; the second scan here is made to get the decoded text for the link marker
  // test.
  void CheckLine(int n, const uint8_t* block, int offset, const LineScan& scan) {
    ShortString text;
    ScanLine(block, offset, DictionaryFlag(issue_) != 0, true, &text);
    if (scan.FullLength > kMaxLineLength)
      Problem(ImageSubject::Line, n, "the line is " + std::to_string(scan.FullLength) +
                                         " characters long when decoded; at most 255 fit");
    if (scan.Form == LineForm::RunLength) {
      if (scan.RunCutShort) Problem(ImageSubject::Line, n, "the last run of the run-length line is cut short");
      CheckRunValues(n, block, offset);
      // The tests below concern literal marks and link markers, which are not looked for in
      // run-length lines.
      return;
    }
    // The screen tests for the literal mark first and then for a run-length
    // line, the text readers the other way round: only this keeps them agreed.
    if (scan.Form == LineForm::Literal && IsRunLengthKind(block[offset + 1]))
      Problem(ImageSubject::Line, n, "the literal mark is followed by " + HexByte(block[offset + 1]) +
                                         ": the screen would show the line as a run-length line");
    if (text.Length >= 2 && text[0] == '[' && text[1] == 'X') {
      bool closed = false;
      // Starts behind the "[X", so "[X]" already counts as closed. The marker is looked for only
      // at the very start of the decoded line.
      for (int i = 2; i < text.Length && !closed; ++i) closed = text[i] == ']';
      if (!closed) Problem(ImageSubject::Line, n, "the program link marker \"[X\" has no closing \"]\"");
    }
  }

  // `from` is the first byte after the block's last line. A block filled to its end has nothing
  // left to check, and only the first wrong byte is reported, as one stray byte is often followed
  // by many.
  void CheckPadding(int block, const uint8_t* bytes, int from) {
    for (int i = from; i < kTextBlockSize; ++i) {
      if (bytes[i] != kBlockPadding) {
        Problem(ImageSubject::TextBlock, block, "the block is not padded with blanks after its last line (offset " +
                                                    std::to_string(i) + " holds " + HexByte(bytes[i]) + ")");
        return;
      }
    }
  }

  // Follows the text from line to line and compares each table offset with the place where the
  // line before it ended. After a wrong offset or a missing end byte that place is unknown, so the
  // walk stops there and the padding checks are skipped too.
  void CheckLines() {
    int n = LineCountN(issue_);
    int t = BlockEnd1(issue_);
    int nextOffset = 0;  // where the next line must start in the current block
    int endOfBlock1 = 0;
    for (int line = 1; line <= n; ++line) {
      if (line == t + 1) {
        endOfBlock1 = nextOffset;
        nextOffset = 0;
      }
      const uint8_t* block = SelectBlock(issue_, line);
      int offset = LineOffset(issue_, line);
      if (offset != nextOffset) {
        Problem(ImageSubject::Line, line,
                "the line table gives offset " + std::to_string(offset) + "; the line must start at " +
                    std::to_string(nextOffset) +
                    (nextOffset == 0 ? ", the start of its text block" : ", right after the line before it"));
        return;
      }
      LineScan scan = ScanLine(block, offset, DictionaryFlag(issue_) != 0, true, nullptr);
      if (!scan.Terminated) {
        Problem(ImageSubject::Line, line, "the line has no end byte 0Dh inside its text block");
        return;
      }
      CheckLine(line, block, offset, scan);
      // EndOffset is the place of the end byte: a line from 0 with its 0Dh at offset 5 makes the
      // next one start at 6.
      nextOffset = scan.EndOffset + 1;
    }
    // With all lines in the first block the loop never reaches line t + 1, so the end is moved
    // over here, and the second block must be blank from its start.
    if (t == n) {
      endOfBlock1 = nextOffset;
      nextOffset = 0;
    }
    if (t < n && LineOffset(issue_, t + 1) == 0) {
      LineScan next = ScanLine(issue_.Text2, 0, DictionaryFlag(issue_) != 0, true, nullptr);
      // EndOffset + 1 is the size of line t + 1 with its end byte. With 10 bytes free in the first
      // block, a line of 10 would still have fitted, and one of 11 rightly starts the second.
      if (endOfBlock1 + next.EndOffset + 1 <= kTextBlockSize)
        Problem(ImageSubject::Line, t + 1, "the line still fits into the first text block, which must hold "
                                           "every line up to the last that fits");
    }
    CheckPadding(1, issue_.Text1, endOfBlock1);
    CheckPadding(2, issue_.Text2, nextOffset);
  }

  const IssueBlocks issue_;
  std::vector<ImageProblem> problems_;
  // Cleared by CheckTables, read by Run.
  bool linesReadable_ = true;
};

const char* BlockName(int block) { return block == 1 ? "first" : "second"; }

}  // namespace

std::vector<ImageProblem> ValidateImage(const uint8_t* image) { return ImageChecker(image).Run(); }

// `image` must be the image the problems were found in, because the block and offset named for a
// line are read from it again. Header and title messages name their subject themselves and get no
// prefix.
Diagnostics DescribeImageProblems(const std::vector<ImageProblem>& problems, const std::string& imagePath,
                                  const uint8_t* image) {
  const IssueBlocks issue = BlocksOf(image);
  Diagnostics out;
  for (const ImageProblem& p : problems) {
    std::string where;
    switch (p.subject) {
      case ImageSubject::Header: break;
      case ImageSubject::Title: break;
      case ImageSubject::MenuHeader: where = "menu header line " + std::to_string(p.index) + ": "; break;
      case ImageSubject::MenuTitle: where = "menu title " + std::to_string(p.index) + ": "; break;
      case ImageSubject::Section: where = "section " + std::to_string(p.index) + ": "; break;
      case ImageSubject::InfoLine: where = "info line " + std::to_string(p.index) + ": "; break;
      case ImageSubject::TextBlock: where = std::string(BlockName(p.index)) + " text block: "; break;
      case ImageSubject::Line:
        where = "line " + std::to_string(p.index) + " (" + BlockName(p.index <= BlockEnd1(issue) ? 1 : 2) +
                " text block, offset " + std::to_string(LineOffset(issue, p.index)) + "): ";
        break;
    }
    Diagnostic diagnostic;
    diagnostic.place.file = imagePath;
    diagnostic.message = where;
    diagnostic.message.append(p.message);
    out.push_back(std::move(diagnostic));
  }
  return out;
}

Diagnostics DescribeSourceProblems(const std::vector<ImageProblem>& problems, const IssueSource& issue) {
  Diagnostics out;
  SourcePlace whole{issue.path, 0};
  for (const ImageProblem& p : problems) {
    SourcePlace place = whole;
    // Index 0 wraps round to the largest size_t, so it fails each size test below and keeps the
    // whole-file place.
    size_t k = static_cast<size_t>(p.index) - 1;
    switch (p.subject) {
      case ImageSubject::Title: place = issue.title.place; break;
      case ImageSubject::MenuHeader:
        if (k < issue.menuHeaders.size()) place = issue.menuHeaders[k].place;
        break;
      // A menu title and its section start come from the same .section directive, so both point to
      // it.
      case ImageSubject::MenuTitle:
      case ImageSubject::Section:
        if (k < issue.sections.size()) place = issue.sections[k].title.place;
        break;
      case ImageSubject::InfoLine:
        if (k < issue.infoLines.size()) place = issue.infoLines[k].place;
        break;
      case ImageSubject::Line:
        if (k < issue.lines.size()) place = issue.lines[k].place;
        break;
      case ImageSubject::Header:
      case ImageSubject::TextBlock: break;
    }
    out.push_back({place, p.message});
  }
  return out;
}

}  // namespace builder
