#include "viewer/core/line_decoding.h"

namespace {

struct AttributeCodeEntry {
  uint8_t Byte;
  AttributeCode Code;
};

constexpr AttributeCodeEntry kAttributeCodes[] = {
    {0x06, AttributeCode::Highlight1}, {0x10, AttributeCode::Highlight2},
    {0x03, AttributeCode::Highlight3}, {0x04, AttributeCode::Normal},
    {0x05, AttributeCode::Normal},     {0x11, AttributeCode::Normal},
};

struct EscapedValueEntry {
  uint8_t Digit;
  uint8_t Value;
};

constexpr EscapedValueEntry kEscapedValues[] = {
    {'1', 9}, {'2', 10}, {'3', 13}, {'4', 26}, {'5', 27},
};

bool AtLineEnd(const uint8_t* block, int p) { return p >= kTextBlockSize || block[p] == kEndOfLine; }

constexpr int kFirstLinkClosePosition = 4;  // a link marker's "]" stands at position 4 or later

}  // namespace

AttributeCode AttributeCodeOf(uint8_t b) {
  for (const AttributeCodeEntry& entry : kAttributeCodes)
    if (entry.Byte == b) return entry.Code;
  return AttributeCode::None;
}

uint8_t EscapedRunValue(uint8_t digit) {
  for (const EscapedValueEntry& entry : kEscapedValues)
    if (entry.Digit == digit) return entry.Value;
  return 0;
}

bool ReadRunValue(const uint8_t* block, uint16_t& position, uint8_t& value, bool* escaped) {
  int p = position;
  if (AtLineEnd(block, p)) return false;
  bool isEscape = block[p] == kRunEscape && p + 1 < kTextBlockSize && block[p + 1] == kRunEscape;
  if (escaped) *escaped = isEscape;
  if (!isEscape) {
    value = block[p];
    position = static_cast<uint16_t>(p + 1);
    return true;
  }
  // An escape whose digit would be the 0Dh (or lie past the block) is cut
  // short: take it as 0 and leave the 0Dh for the caller.
  if (AtLineEnd(block, p + 2)) {
    value = 0;
    position = static_cast<uint16_t>(p + 2);
    return true;
  }
  value = EscapedRunValue(block[p + 2]);
  position = static_cast<uint16_t>(p + 3);
  return true;
}

uint8_t ReadRun(const uint8_t* block, uint16_t& position, uint8_t kind, uint8_t normalAttr,
                RunState& run, bool& complete) {
  complete = true;
  uint16_t start = position;
  if (AtLineEnd(block, start)) return 0;
  uint8_t attr = normalAttr;
  uint8_t ch = 0;
  uint8_t count = 0;
  complete = (kind != kRunLineWithAttributes || ReadRunValue(block, position, attr)) &&
             ReadRunValue(block, position, ch) && ReadRunValue(block, position, count);
  run.Attr = attr;
  run.Char = ch;
  run.Count = complete ? count : 0;
  return static_cast<uint8_t>(position - start);
}

uint8_t ReadRun(const uint8_t* block, uint16_t& position, uint8_t kind, uint8_t normalAttr,
                RunState& run) {
  bool complete;
  return ReadRun(block, position, kind, normalAttr, run, complete);
}

namespace {

// Where a line's text goes while it is walked: the text (when wanted), cut
// at its capacity, and the count of everything, cut or not. The length and
// the count are locals during the walk; the text's bytes may alias anything,
// so in the records they would be read again after every byte written.
struct TextSink {
  ShortString* text;
  int length;
  int fullLength;

  TextSink(ShortString* t, const LineScan& scan) : text(t), length(t ? t->Length : 0), fullLength(scan.FullLength) {}

  // Appends `count` copies of `ch`.
  void Emit(uint8_t ch, int count) {
    if (text)
      for (int i = 0; i < count && length < ShortString::Cap(); ++i) text->Chars[length++] = ch;
    fullLength += count;
  }

  void Finish(LineScan& scan) {
    if (text) text->Length = static_cast<uint8_t>(length);
    scan.FullLength = fullLength;
  }
};

void ScanRuns(const uint8_t* block, int p, uint8_t kind, ShortString* text, LineScan& scan) {
  uint16_t position = static_cast<uint16_t>(p);
  TextSink sink(text, scan);
  while (!AtLineEnd(block, position)) {
    RunState run;
    bool complete;
    ReadRun(block, position, kind, 0, run, complete);
    if (!complete) scan.RunCutShort = true;
    sink.Emit(run.Char < 0x20 ? ' ' : run.Char, run.Count);
  }
  sink.Finish(scan);
  scan.EndOffset = position;
}

void ScanText(const uint8_t* block, int p, bool expandCodes, bool keepCodes, ShortString* text,
              LineScan& scan) {
  TextSink sink(text, scan);
  for (; !AtLineEnd(block, p); ++p) {
    uint8_t b = block[p];
    if (b == kTab) {
      sink.Emit(' ', kTabWidth);
    } else if (expandCodes && IsDictionaryCode(b)) {
      const DictionaryString& entry = DictionaryEntry(b);
      for (int i = 0; i < entry.Length; ++i) sink.Emit(entry.Chars[i], 1);
    } else if (!IsAttributeCode(b) || keepCodes) {
      sink.Emit(b, 1);
    }
  }
  sink.Finish(scan);
  scan.EndOffset = static_cast<uint16_t>(p);
}

}  // namespace

LineScan ScanLine(const uint8_t* block, int offset, bool dictionaryFlag, bool keepCodes,
                  ShortString* text) {
  LineScan scan;
  if (offset < 0 || offset >= kTextBlockSize) {
    scan.EndOffset = kTextBlockSize;
    return scan;
  }
  uint8_t first = block[offset];
  if (IsRunLengthKind(first)) {
    scan.Form = LineForm::RunLength;
    ScanRuns(block, offset + 1, first, text, scan);
  } else if (dictionaryFlag && first == kLiteralMark) {
    scan.Form = LineForm::Literal;
    ScanText(block, offset + 1, false, keepCodes, text, scan);
  } else {
    ScanText(block, offset, dictionaryFlag, keepCodes, text, scan);
  }
  scan.Terminated = scan.EndOffset < kTextBlockSize;
  return scan;
}

ShortString GetLineText(const IssueBlocks& issue, int n, bool keepCodes, bool& isRunLength) {
  ShortString text;
  isRunLength = false;
  LineStart start;
  if (!LocateLine(issue, n, start)) return text;
  LineScan scan = ScanLine(start.Block, start.Offset, DictionaryFlag(issue) != 0, keepCodes, &text);
  isRunLength = scan.Form == LineForm::RunLength;
  return text;
}

ShortString GetLineText(const IssueBlocks& issue, int n, bool keepCodes) {
  bool isRunLength;
  return GetLineText(issue, n, keepCodes, isRunLength);
}

uint8_t LinkPrefixLength(const ShortString& text) {
  if (text.Length < 2 || text[0] != '[' || text[1] != 'X') return 0;
  for (int position = kFirstLinkClosePosition; position <= text.Length; ++position)
    if (text[position - 1] == ']') return static_cast<uint8_t>(position);
  // No closing bracket: the whole text is marker (a byte cannot say 256).
  return static_cast<uint8_t>(text.Length < 255 ? text.Length + 1 : 255);
}

LinkParts SplitLink(const ShortString& text) {
  constexpr uint8_t kBlank = ' ';
  LinkParts parts;
  const int length = text.Length;
  auto at = [&](int position) -> uint8_t { return position >= 1 && position <= length ? text[position - 1] : 0; };
  int p = 3;
  for (int option = 0; option < 2; ++option) {
    while (at(p) == kBlank) ++p;
    if (at(p) == '-') {
      ++p;
      uint8_t letter = at(p) & ~0x20;
      if (letter == 'P') parts.NoPause = true;
      if (letter == 'S') parts.NoSwap = true;
      ++p;
    }
  }
  while (p <= length && at(p) != ':') ++p;
  ++p;
  int q = p + 1;
  while (q <= length && at(q) != ']') ++q;  // no "]": the program text runs to the end
  ShortString program = Mid(text, p, q - p);
  for (int i = 0; i < program.Length; ++i)
    if (program[i] == kBlank) {
      int from = i + 2;
      while (from <= program.Length && program[from - 1] == kBlank) ++from;
      parts.Arguments = Mid(program, from, program.Length - from + 1);
      program = Left(program, i);
      break;
    }
  for (int i = 0; i < program.Length; ++i)
    if (program[i] >= 'a' && program[i] <= 'z') program[i] = static_cast<uint8_t>(program[i] - 'a' + 'A');
  parts.Program = program;
  return parts;
}
