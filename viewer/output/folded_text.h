// The lines as the search reads them (decoded, cut at 255 as
// GetLineText gives them) with "a".."z" folded to upper case, made once at
// the first search and kept: the text never changes during a run, so every
// later search scans bytes instead of decoding every line again.
#pragma once

#include <cstdint>

// "a".."z" to upper case, every other byte as it is.
struct FoldTable {
  uint8_t Upper[256];
  constexpr FoldTable() : Upper() {
    for (int i = 0; i < 256; ++i) Upper[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  }
};
inline constexpr FoldTable Fold;

struct FoldedLine {
  const uint8_t* Chars = nullptr;
  int Length = 0;
};

// Line n (1..LineCount) of the viewer's issue, folded; empty outside.
FoldedLine FoldedLineText(int n);

// 1-based position of `upper` (`length` bytes, already upper case) in a
// folded line, 0 when absent.
int FindInFolded(const FoldedLine& line, const uint8_t* upper, int length);
