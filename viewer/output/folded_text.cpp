/*
 * Serves searches from one shared buffer: FoldedLineText returns pointers into it and FindInFolded
 * scans them. A change of IssueBinding rebuilds the buffer on the next call, which invalidates
 * lines handed out earlier.
 */
#include "viewer/output/folded_text.h"

#include <cstring>
#include <vector>

#include "viewer/core/viewer_issue.h"

namespace {

// All lines one after the other; line n starts at Starts[n - 1] and ends
// where line n + 1 starts.
struct FoldedIssue {
  bool Made = false;
  uint32_t Binding = 0;  // the issue it was made for
  std::vector<uint8_t> Bytes;
  std::vector<uint32_t> Starts;
};

FoldedIssue& Folded() {
  static FoldedIssue folded;
  if (!folded.Made || folded.Binding != IssueBinding()) {
    folded = FoldedIssue();
    folded.Binding = IssueBinding();
    int count = LineCountN();
    folded.Starts.reserve(static_cast<size_t>(count) + 1);
    for (int n = 1; n <= count; ++n) {
      folded.Starts.push_back(static_cast<uint32_t>(folded.Bytes.size()));
      ShortString text = GetLineText(n, false);
      for (int i = 0; i < text.Length; ++i) folded.Bytes.push_back(Fold.Upper[text.Chars[i]]);
    }
    // One start more than there are lines, so that the last line's end is found like the others:
    // lines of 3 and 5 bytes give 0, 3, 8.
    folded.Starts.push_back(static_cast<uint32_t>(folded.Bytes.size()));
    folded.Made = true;
  }
  return folded;
}

}  // namespace

FoldedLine FoldedLineText(int n) {
  FoldedIssue& f = Folded();
  FoldedLine line;
  if (n < 1 || static_cast<size_t>(n) >= f.Starts.size()) return line;
  line.Chars = f.Bytes.data() + f.Starts[n - 1];
  line.Length = static_cast<int>(f.Starts[n] - f.Starts[n - 1]);
  return line;
}

int FindInFolded(const FoldedLine& line, const uint8_t* upper, int length) {
  if (length == 0 || length > line.Length) return 0;
  const uint8_t* s = line.Chars;
  // Last place a match can start: 10 bytes and a pattern of 4 leave offsets 0 to 6, so memcmp
  // stays inside the line.
  const uint8_t* last = s + (line.Length - length);
  for (const uint8_t* p = s; p <= last;) {
    p = static_cast<const uint8_t*>(std::memchr(p, upper[0], static_cast<size_t>(last - p + 1)));
    if (!p) return 0;
    if (std::memcmp(p + 1, upper + 1, static_cast<size_t>(length - 1)) == 0) return static_cast<int>(p - s) + 1;
    ++p;
  }
  return 0;
}
