#include "viewer/core/page_display.h"

#include "pc/crt/crt.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/screen_kit.h"

namespace {

constexpr int kColumns = pc::kTextColumns;
constexpr uint8_t kBlank = ' ';

// One screen row being put together; written with PutText in runs of one
// attribute once it is complete.
struct RowCells {
  uint8_t Chars[kColumns];
  uint8_t Attrs[kColumns];
};

// Writes `count` copies of `ch` from 1-based column `column`, clipped at 80.
void Fill(RowCells& row, int column, int count, uint8_t ch, uint8_t attr) {
  for (int c = column; c < column + count && c <= kColumns; ++c) {
    if (c < 1) continue;
    row.Chars[c - 1] = ch;
    row.Attrs[c - 1] = attr;
  }
}

void Put(RowCells& row, int column, uint8_t ch, uint8_t attr) { Fill(row, column, 1, ch, attr); }

void WriteRow(const RowCells& cells, uint8_t row) {
  int start = 0;
  while (start < kColumns) {
    int end = start + 1;
    while (end < kColumns && cells.Attrs[end] == cells.Attrs[start]) ++end;
    ShortString piece;
    AppendBytes(piece, cells.Chars + start, end - start);
    PutText(static_cast<uint8_t>(start + 1), row, cells.Attrs[start], piece);
    start = end;
  }
}

// The stored bytes of one line, read safely: past the block's end every
// byte reads as the end of the line.
struct LineReader {
  const uint8_t* Block;
  uint16_t Pos;
  uint8_t At(int offset) const {
    int p = Pos + offset;
    return p < kTextBlockSize ? Block[p] : kEndOfLine;
  }
  bool Ended() const { return At(0) == kEndOfLine; }
};

uint8_t AttributeFor(AttributeCode code) {
  switch (code) {
    case AttributeCode::Highlight1: return Viewer->Highlight1Attr;
    case AttributeCode::Highlight2: return Viewer->Highlight2Attr;
    case AttributeCode::Highlight3: return Viewer->Highlight3Attr;
    default: return Viewer->NormalAttr;
  }
}

// Moves past a hidden prefix at the start of a text line: the screen-only
// marker "-C-", or a program link marker "[X" .. "]" (to the line's end
// when nothing closes it).
void SkipHiddenPrefix(LineReader& line) {
  if (line.At(0) == '-' && line.At(1) == 'C' && line.At(2) == '-') {
    line.Pos += 3;
    return;
  }
  if (line.At(0) != '[' || line.At(1) != 'X') return;
  line.Pos += 2;
  while (!line.Ended() && line.At(0) != ']') ++line.Pos;
  if (!line.Ended()) ++line.Pos;
}

// Columns a text-line element takes on screen.
int ElementWidth(uint8_t b, bool dictionary) {
  if (b == kTab) return kTabWidth;
  if (IsAttributeCode(b) || b == kPageBreakMark) return 0;
  if (dictionary && IsDictionaryCode(b)) return DictionaryEntry(b).Length;
  return 1;
}

// Draws a text-line element whose first column is `column` (which may lie
// left of the screen); only its part on columns 1 to 80 appears.
void DrawElementPart(RowCells& row, uint8_t b, int column, uint8_t attr, bool dictionary) {
  if (IsAttributeCode(b) || b == kPageBreakMark) return;
  if (b == kTab) {
    Fill(row, column, kTabWidth, kBlank, attr);
  } else if (dictionary && IsDictionaryCode(b)) {
    const DictionaryString& entry = DictionaryEntry(b);
    for (int i = 0; i < entry.Length; ++i) Put(row, column + i, entry.Chars[i], attr);
  } else {
    Put(row, column, b == kFormFeed ? kBlank : b, attr);
  }
}

}  // namespace

void DrawLine(uint16_t n, uint8_t row) {
  RowCells cells;
  const int margin = LeftMargin();
  const int offset = Viewer->HorizontalOffset;
  uint8_t attr = Viewer->NormalAttr;
  RunState run;
  run.Attr = Viewer->NormalAttr;
  run.Char = kBlank;
  run.Count = 0;

  LineStart start;
  if (!LocateLine(n, start)) {
    Fill(cells, 1, kColumns, kBlank, Viewer->NormalAttr);
    WriteRow(cells, row);
    return;
  }
  LineReader line{start.Block, start.Offset};
  bool literal = false;
  if (DictionaryFlag() && line.At(0) == kLiteralMark) {
    literal = true;
    ++line.Pos;
  }
  const bool dictionary = DictionaryFlag() && !literal;
  const bool runLine = IsRunLengthKind(line.At(0));
  uint8_t runKind = 0;
  int v;  // columns the line has used before the element at the position
  if (runLine) {
    runKind = line.At(0);
    ++line.Pos;
    v = 0;
  } else {
    SkipHiddenPrefix(line);
    v = margin;
  }

  int c;  // screen column of the next element
  bool drawElements = true;
  // The last text element passed on the way to the screen's left edge: it
  // may reach onto the screen, and then its visible part is drawn.
  bool passedAny = false;
  uint8_t crossing = 0;
  int crossingStart = 0;
  if (offset == 0) {
    c = runLine ? 1 : margin + 1;
  } else {
    // Pass the elements that lie wholly or partly left of the screen.
    while (!line.Ended() && v <= offset) {
      if (runLine) {
        if (ReadRun(line.Block, line.Pos, runKind, Viewer->NormalAttr, run) == 0) break;
        v += run.Count;
      } else {
        uint8_t b = line.At(0);
        if (IsAttributeCode(b)) attr = AttributeFor(AttributeCodeOf(b));
        crossing = b;
        crossingStart = v;
        passedAny = true;
        v += ElementWidth(b, dictionary);
        ++line.Pos;
      }
    }
    if (v <= offset) {
      c = 1;
      drawElements = false;
    } else {
      c = v - offset + 1;
      Fill(cells, 1, c - 1, run.Char, run.Attr);
    }
  }
  if (!runLine && drawElements) Fill(cells, 1, margin, kBlank, Viewer->NormalAttr);
  if (!runLine && drawElements && passedAny)
    DrawElementPart(cells, crossing, crossingStart - offset + 1, attr, dictionary);

  bool stoppedPastEdge = false;
  while (drawElements && !line.Ended()) {
    if (runLine) {
      if (c > kColumns) break;
      if (ReadRun(line.Block, line.Pos, runKind, Viewer->NormalAttr, run) == 0) break;
      int k = run.Count;
      if (c + k - 1 > kColumns) k = kColumns + 1 - c;
      Fill(cells, c, k, run.Char, run.Attr);
      c += k;
      continue;
    }
    uint8_t b = line.At(0);
    AttributeCode code = AttributeCodeOf(b);
    if (code != AttributeCode::None) {
      attr = AttributeFor(code);
    } else if (b == kTab) {
      if (c <= kColumns) Fill(cells, c, kTabWidth, kBlank, attr);
      c += kTabWidth;
    } else if (dictionary && IsDictionaryCode(b)) {
      // A group that reaches past column 80 is cut there (Put clips), so
      // that every column keeps the character it holds when scrolled.
      const DictionaryString& entry = DictionaryEntry(b);
      for (int i = 0; i < entry.Length; ++i) Put(cells, c + i, entry.Chars[i], attr);
      c += entry.Length;
    } else if (b == kPageBreakMark && c <= kColumns) {
      // Never shown and takes no column.
    } else if (c <= kColumns) {
      Put(cells, c, b == kFormFeed ? kBlank : b, attr);
      ++c;
    } else {
      ++line.Pos;
      stoppedPastEdge = true;
      break;
    }
    ++line.Pos;
  }

  if (stoppedPastEdge && !line.Ended()) Put(cells, kColumns, kRightMarker, attr);
  if (c > kColumns + 1) c = kColumns + 1;
  Fill(cells, c, kColumns + 1 - c, kBlank, attr);
  if (offset > 0) Put(cells, 1, kLeftMarker, attr);
  WriteRow(cells, row);
}

void RedrawPage() {
  int first = Viewer->TopOffset + 1;
  int last = Viewer->TopOffset + Viewer->ScreenRows - 2;
  for (int i = first; i <= last; ++i)
    DrawLine(static_cast<uint16_t>(i), static_cast<uint8_t>(i - Viewer->TopOffset + 1));
}

void ScrollTextArea(bool insert) {
  UseNormalAttribute();
  pc::crt::window(1, 2, kColumns, Viewer->ScreenRows - 1);
  pc::crt::gotoxy(1, 1);
  if (insert) pc::crt::ins_line();
  else pc::crt::del_line();
  pc::crt::window(1, 1, kColumns, Viewer->ScreenRows);
}
