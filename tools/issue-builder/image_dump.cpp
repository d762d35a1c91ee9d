#include "tools/issue-builder/image_dump.h"

#include <algorithm>
#include <map>
#include <vector>

#include "pc/text/cp437.h"
#include "tools/issue-builder/issue_source.h"
#include "tools/issue-builder/line_encoder.h"
#include "tools/issue-builder/utf8_text.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace builder {

namespace {

struct ByteMarkup {
  uint8_t code;
  const char* markup;
};

// How the bytes with a meaning in text lines are written in the source.
constexpr ByteMarkup kByteMarkup[] = {
    {0x09, "\\t"}, {0x06, "\\1"}, {0x10, "\\2"}, {0x03, "\\3"}, {0x04, "\\0"},
    {0x05, "\\x05"}, {0x11, "\\x11"}, {0x0C, "\\f"}, {0x7E, "\\p"}, {'\\', "\\\\"},
};

const char* MarkupFor(uint8_t b) {
  for (const ByteMarkup& m : kByteMarkup)
    if (m.code == b) return m.markup;
  return nullptr;
}

bool GlyphRoundTrips(uint8_t b) {
  uint8_t back;
  return pc::unicode_to_cp437(pc::cp437_to_unicode(b), back) && back == b;
}

std::string CharacterAsSource(uint8_t b) {
  if (const char* markup = MarkupFor(b)) return markup;
  if (GlyphRoundTrips(b)) return pc::cp437_utf8(b);
  return "\\x" + HexByte(b).substr(0, 2);
}

// A run value token: the glyph, or the code when a glyph would not read back
// as one visible word.
std::string RunCharacterToken(uint8_t b) {
  if (b == 0x20 || b == 0xFF || !GlyphRoundTrips(b)) return HexByte(b);
  return pc::cp437_utf8(b);
}

// A text line must not read as a comment or a directive.
std::string ProtectLineStart(const std::string& text) {
  if (text.empty() || (text[0] != '#' && text[0] != '.')) return text;
  std::string escaped(1, '\\');
  escaped.append(text);
  return escaped;
}

// A normal-colour code reads as \0 when it is the one \0 stands for at
// that place, else as its byte.
std::string CodeAsSource(uint8_t b, uint8_t open) {
  if (AttributeCodeOf(b) == AttributeCode::Normal)
    return b == HighlightCloseCode(open) ? "\\0" : "\\x" + HexByte(b).substr(0, 2);
  return CharacterAsSource(b);
}

std::string TextLineAsSource(const uint8_t* block, int p, bool expandCodes) {
  std::string out;
  uint8_t open = 0;  // the highlight in force
  for (; p < kTextBlockSize && block[p] != kEndOfLine; ++p) {
    uint8_t b = block[p];
    if (expandCodes && IsDictionaryCode(b)) {
      const DictionaryString& entry = DictionaryEntry(b);
      for (int i = 0; i < entry.Length; ++i) out += CharacterAsSource(entry.Chars[i]);
    } else {
      out += CodeAsSource(b, open);
      open = HighlightAfter(open, b);
    }
  }
  return ProtectLineStart(out);
}

std::string RunLineAsSource(const IssueBlocks& issue, const uint8_t* block, int offset) {
  uint8_t kind = block[offset];
  std::string out = kind == kRunLineWithAttributes ? ".attr-runs" : ".runs";
  uint16_t position = static_cast<uint16_t>(offset + 1);
  Bytes shown;
  int runs = 0;
  for (;;) {
    RunState run;
    bool complete;
    if (ReadRun(block, position, kind, 0, run, complete) == 0 || !complete) break;
    // A run of no characters shows nothing anywhere, and a source run has
    // at least one: it is left out.
    if (run.Count == 0) continue;
    ++runs;
    if (kind == kRunLineWithAttributes) out.append(" ").append(HexByte(run.Attr));
    out.append(" ").append(RunCharacterToken(run.Char)).append(" ").append(std::to_string(run.Count));
    shown.insert(shown.end(), run.Count, run.Char);
  }
  // With no runs left the line is empty, which an empty text line is too.
  if (runs == 0) return "";
  // A plain run line that the builder would store exactly so from its text
  // reads best as that text.
  if (kind == kRunLineNormal && RunsShowSameText(shown, LeftMargin(issue))) {
    SourceLine line;
    line.text = shown;
    Bytes again;
    std::string error;
    if (EncodeLine(line, DictionaryFlag(issue) != 0, LeftMargin(issue), again, error) &&
        offset + static_cast<int>(again.size()) <= kTextBlockSize &&
        std::equal(again.begin(), again.end(), block + offset)) {
      std::string text;
      for (uint8_t b : shown) text += CharacterAsSource(b);
      return ProtectLineStart(text);
    }
  }
  return out;
}

std::string StringAsUtf8(const uint8_t* chars, int length) { return Cp437ToUtf8(chars, length); }

template <int C>
std::string FieldText(const FixedString<C>& s) {
  return StringAsUtf8(s.Chars, s.Length);
}

const char* OutputName(uint8_t options) {
  static const char* const kNames[] = {"none", "print", "save", "both"};
  return options <= 3 ? kNames[options] : nullptr;
}

void DumpTables(const IssueBlocks& issue, std::string& out, int n) {
  out += "# line table (offset of each line in its block):\n";
  for (int first = 1; first <= n; first += 10) {
    out.append("#   ").append(std::to_string(first)).append(":");
    for (int line = first; line < first + 10 && line <= n; ++line)
      out.append(" ").append(std::to_string(LineOffset(issue, line)));
    out.append("\n");
  }
  out.append("# section table:");
  for (int i = 1; i <= SectionCount(issue) && i <= kMaxSections; ++i)
    out.append(" ").append(std::to_string(SectionStart(issue, i)));
  out.append("\n");
}

// Bytes taken by the lines first..last of one block (0 for none): up to
// the end of the last of them, as far as that can be read.
int BytesUsed(const IssueBlocks& issue, int first, int last) {
  if (last < first) return 0;
  LineStart start;
  if (!LocateLine(issue, last, start)) return 0;
  LineScan scan = ScanLine(start.Block, start.Offset, DictionaryFlag(issue) != 0, true, nullptr);
  return scan.Terminated ? scan.EndOffset + 1 : kTextBlockSize;
}

}  // namespace

std::string LineAsSource(const IssueBlocks& issue, int n) {
  LineStart start;
  if (!LocateLine(issue, n, start) || start.Offset >= kTextBlockSize) return "";
  const uint8_t* block = start.Block;
  int offset = start.Offset;
  uint8_t first = block[offset];
  if (IsRunLengthKind(first)) return RunLineAsSource(issue, block, offset);
  bool flag = DictionaryFlag(issue) != 0;
  if (flag && first == kLiteralMark) return TextLineAsSource(block, offset + 1, false);
  return TextLineAsSource(block, offset, flag);
}

std::string DumpImage(const uint8_t* image) {
  const IssueBlocks issue = BlocksOf(image);
  std::string out;
  int n = LineCountN(issue) <= kMaxLines ? LineCountN(issue) : kMaxLines;
  int t = BlockEnd1(issue) <= n ? BlockEnd1(issue) : n;
  out += "# issue image: " + std::to_string(n) + " lines; the first text block holds lines 1 to " +
         std::to_string(t) + "\n";
  out.append("# bytes used: first text block ").append(std::to_string(BytesUsed(issue, 1, t)));
  out.append(", second ").append(std::to_string(BytesUsed(issue, t + 1, n))).append(", of 64512 each\n");
  DumpTables(issue, out, n);
  out += ".title " + FieldText(IssueTitle(issue)) + "\n";
  out += ".margin " + std::to_string(LeftMargin(issue)) + "\n";
  out += ".colours " + std::to_string(ColourSchemeByte(issue)) + "\n";
  out += ".menu-style " + std::to_string(MenuStyle(issue)) + "\n";
  const char* output = OutputName(OutputOptions(issue));
  out += output ? ".output " + std::string(output) + "\n"
                : "# output options " + std::to_string(OutputOptions(issue)) + "\n";
  out += std::string(".dictionary ") + (DictionaryFlag(issue) ? "on" : "off") + "\n";
  for (int k = 1; k <= MenuHeaderCount(issue) && k <= kMaxMenuHeaders; ++k)
    out += ".menu-header " + FieldText(MenuHeaderLine(issue, k)) + "\n";
  for (int i = 1; i <= InfoLineCount(issue) && i <= kMaxInfoLines; ++i)
    out += ".info " + FieldText(InfoLine(issue, i)) + "\n";

  std::map<int, std::vector<int>> sectionsAt;  // first line -> section numbers
  int sections = SectionCount(issue) <= kMaxMenuEntries ? SectionCount(issue) : kMaxMenuEntries;
  for (int i = 1; i <= sections; ++i) {
    if (SectionStart(issue, i) >= 1 && SectionStart(issue, i) <= n)
      sectionsAt[SectionStart(issue, i)].push_back(i);
    else
      out += "# section " + std::to_string(i) + " starts outside the issue\n";
  }
  for (int line = 1; line <= n; ++line) {
    for (int i : sectionsAt[line]) {
      out += "# section " + std::to_string(i) + " (line " + std::to_string(line) + ")\n";
      out += ".section " + FieldText(MenuTitle(issue, i)) + "\n";
    }
    out += LineAsSource(issue, line) + "\n";
  }
  return out;
}

}  // namespace builder
