#include "tools/issue-builder/line_encoder.h"

#include <cstring>

#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace builder {

namespace {

constexpr size_t kScreenColumns = 80;

struct EscapedDigit {
  uint8_t value;
  uint8_t digit;
};

constexpr EscapedDigit kEscapedDigits[] = {
    {0, '0'}, {9, '1'}, {10, '2'}, {13, '3'}, {26, '4'}, {27, '5'},
};

int RunValueSize(uint8_t value) {
  for (const EscapedDigit& e : kEscapedDigits)
    if (e.value == value) return 3;
  return 1;
}

bool StartsWith(const Bytes& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() >= n && std::memcmp(text.data(), prefix, n) == 0;
}

// Characters at the start of the line that belong to a program link marker
// ("[X" up to the first "]"), 0 when the line has none; `closed` is false
// for a marker that runs to the end of the line without its "]".
size_t LinkMarkerLength(const Bytes& text, bool& closed) {
  closed = true;
  if (!StartsWith(text, "[X")) return 0;
  for (size_t i = 2; i < text.size(); ++i)
    if (text[i] == ']') return i + 1;
  closed = false;
  return text.size();
}

bool EntryMatches(const Bytes& text, size_t at, const DictionaryString& entry) {
  return at + entry.Length <= text.size() && std::memcmp(text.data() + at, entry.Chars, entry.Length) == 0;
}

bool HasDictionaryRangeByte(const Bytes& text) {
  for (uint8_t b : text)
    if (IsDictionaryCode(b)) return true;
  return false;
}

}  // namespace

Bytes OptimalDictionaryParse(const Bytes& text) {
  size_t n = text.size();
  bool closed;
  size_t protectedLength = LinkMarkerLength(text, closed);
  // cost[i]: fewest bytes for text[i..]; code[i]: the code chosen at i (0: the byte itself).
  std::vector<int> cost(n + 1, 0);
  std::vector<uint8_t> code(n + 1, 0);
  for (size_t i = n; i-- > 0;) {
    cost[i] = cost[i + 1] + 1;
    if (i < protectedLength) continue;
    for (int k = 0; k < kDictionaryEntries; ++k) {
      const DictionaryString& entry = SubstitutionDictionary[k];
      if (EntryMatches(text, i, entry) && cost[i + entry.Length] + 1 < cost[i]) {
        cost[i] = cost[i + entry.Length] + 1;
        code[i] = static_cast<uint8_t>(kFirstDictionaryCode + k);
      }
    }
  }
  Bytes out;
  for (size_t i = 0; i < n;) {
    if (code[i]) {
      out.push_back(code[i]);
      i += DictionaryEntry(code[i]).Length;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

void AppendRunValue(Bytes& out, uint8_t value) {
  for (const EscapedDigit& e : kEscapedDigits) {
    if (e.value == value) {
      out.insert(out.end(), {kRunEscape, kRunEscape, e.digit});
      return;
    }
  }
  out.push_back(value);
}

Bytes EncodeRunLine(const std::vector<Run>& runs, bool withAttributes) {
  Bytes out{withAttributes ? kRunLineWithAttributes : kRunLineNormal};
  for (const Run& run : runs) {
    if (withAttributes) AppendRunValue(out, run.attr);
    AppendRunValue(out, run.ch);
    AppendRunValue(out, run.count);
  }
  out.push_back(kEndOfLine);
  return out;
}

Bytes EncodeTextAsRuns(const Bytes& text) {
  std::vector<Run> runs;
  for (size_t i = 0; i < text.size();) {
    size_t j = i;
    while (j < text.size() && text[j] == text[i]) ++j;
    // Split a group of equal characters into the counts that cost fewest
    // bytes (escaped counts cost three).
    int length = static_cast<int>(j - i);
    int charSize = RunValueSize(text[i]);
    std::vector<int> best(length + 1, 0), take(length + 1, 0);
    for (int k = 1; k <= length; ++k) {
      best[k] = -1;
      for (int c = 1; c <= k && c <= 255; ++c) {
        int total = best[k - c] + charSize + RunValueSize(static_cast<uint8_t>(c));
        if (best[k] < 0 || total < best[k]) {
          best[k] = total;
          take[k] = c;
        }
      }
    }
    for (int k = length; k > 0; k -= take[k])
      runs.push_back({0, text[i], static_cast<uint8_t>(take[k])});
    i = j;
  }
  return EncodeRunLine(runs, false);
}

bool RunsShowSameText(const Bytes& text, uint8_t leftMargin) {
  // A run-length line starts at the first column, a text line after the
  // margin; and a run-length line never gets the mark of text past the edge.
  if (leftMargin != 0 || text.size() > kScreenColumns) return false;
  if (text.empty() || StartsWith(text, "-C-") || StartsWith(text, "[X")) return false;
  for (uint8_t b : text)
    if (b < 0x20 || b == kPageBreakMark) return false;
  return true;
}

bool EncodeLine(const SourceLine& line, bool dictionaryFlag, uint8_t leftMargin, Bytes& stored,
                std::string& error) {
  if (line.kind != SourceLineKind::Text) {
    stored = EncodeRunLine(line.runs, line.kind == SourceLineKind::AttributeRuns);
    return true;
  }
  const Bytes& text = line.text;
  bool linkClosed;
  LinkMarkerLength(text, linkClosed);
  if (!linkClosed) {
    error = "a program link marker \"[X\" without its closing \"]\"";
    return false;
  }
  // Such a line would be a run-length line stored as it is, and behind the
  // literal mark too: the screen tests for the mark first and then for a
  // run-length line, the text readers the other way round.
  if (!text.empty() && IsRunLengthKind(text[0])) {
    error = "a text line cannot begin with the code " + std::string(text[0] ? "1Bh" : "00h") +
            ": it would be read as a run-length line";
    return false;
  }
  Bytes candidate;
  bool needsLiteral = HasDictionaryRangeByte(text) || (!text.empty() && text[0] == kLiteralMark);
  if (dictionaryFlag && needsLiteral) {
    candidate.push_back(kLiteralMark);
    candidate.insert(candidate.end(), text.begin(), text.end());
  } else if (dictionaryFlag) {
    candidate = OptimalDictionaryParse(text);
  } else {
    candidate = text;
  }
  candidate.push_back(kEndOfLine);
  if (RunsShowSameText(text, leftMargin)) {
    Bytes runs = EncodeTextAsRuns(text);
    if (runs.size() < candidate.size()) candidate = runs;
  }
  stored = std::move(candidate);
  return true;
}

}  // namespace builder
