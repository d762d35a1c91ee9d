#include "viewer/core/issue_reload.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "viewer/core/bars.h"
#include "viewer/core/page_display.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/section_menu.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"

namespace {

// How many lines on either side of a line count as its neighbours.
constexpr int kContextLines = 12;
// A matching neighbour with text says more than a matching blank line.
constexpr int kTextWeight = 4;
constexpr int kBlankWeight = 1;

// A line as the search for the place knows it: its text (codes dropped),
// as a hash, and whether it is blank.
struct LinePrint {
  uint64_t Hash;
  bool Blank;
};

// Line n is Prints[n - 1].
using Prints = std::vector<LinePrint>;

LinePrint PrintOf(const ShortString& text) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  bool blank = true;
  for (int i = 0; i < text.Length; ++i) {
    hash = (hash ^ text[i]) * 1099511628211ull;
    if (text[i] != ' ') blank = false;
  }
  return {hash, blank};
}

Prints PrintsOfBoundIssue() {
  Prints prints;
  int count = LineCountN();
  prints.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) prints.push_back(PrintOf(GetLineText(n, false)));
  return prints;
}

bool Same(const Prints& a, int i, const Prints& b, int j) {
  return i >= 1 && j >= 1 && i <= static_cast<int>(a.size()) && j <= static_cast<int>(b.size()) &&
         a[i - 1].Hash == b[j - 1].Hash;
}

// How well the neighbours of old line k match those of new line j.
int ContextScore(const Prints& old, int k, const Prints& now, int j) {
  int score = 0;
  for (int d = 1; d <= kContextLines; ++d)
    for (int side : {-1, 1})
      if (Same(old, k + side * d, now, j + side * d))
        score += old[k + side * d - 1].Blank ? kBlankWeight : kTextWeight;
  return score;
}

// Lines first .. last of the new issue.
struct LineRange {
  int First, Last;
};

// The new line of `within` with the text of old line k whose neighbours
// match best, the nearest to k among equals; 0 when no line has its text,
// or when the line is blank and nothing around it matches (any blank line
// would do).
int Locate(const Prints& old, int k, const Prints& now, LineRange within) {
  int best = 0, bestScore = -1;
  for (int j = within.First; j <= within.Last; ++j) {
    if (now[j - 1].Hash != old[k - 1].Hash) continue;
    int score = ContextScore(old, k, now, j);
    if (score > bestScore || (score == bestScore && std::abs(j - k) < std::abs(best - k))) {
      best = j;
      bestScore = score;
    }
  }
  if (best > 0 && old[k - 1].Blank && bestScore == 0) return 0;
  return best;
}

// The nearest line of old lines `from`, `from` + `step` ... `to` that has
// text and is still in `within`: its distance from `from` - `step`, and
// where it is now.
bool NearestKept(const Prints& old, int from, int to, int step, const Prints& now, LineRange within, int& distance,
                 int& where) {
  for (int k = from; step > 0 ? k <= to : k >= to; k += step) {
    if (old[k - 1].Blank) continue;
    where = Locate(old, k, now, within);
    if (where > 0) {
      distance = std::abs(k - (from - step));
      return true;
    }
  }
  return false;
}

FixedString<kMenuTextCapacity> Trimmed(FixedString<kMenuTextCapacity> title) {
  while (title.Length > 0 && title.Chars[title.Length - 1] == ' ') --title.Length;
  return title;
}

bool SameTitle(const FixedString<kMenuTextCapacity>& a, const FixedString<kMenuTextCapacity>& b) {
  return a.Length == b.Length && std::memcmp(a.Chars, b.Chars, a.Length) == 0;
}

// The section (1-based) that holds line n, 0 when none does.
int SectionOf(int n) {
  int found = 0;
  for (int i = 1; i <= SectionCount(); ++i)
    if (SectionStart(i) <= n) found = i;
  return found;
}

FixedString<kMenuTextCapacity> SectionTitle(int section) {
  if (section < 1 || section > MenuEntryCount() || section > kMaxMenuEntries) return {};
  return Trimmed(MenuTitle(section));
}

// Where the reader was in the old issue.
struct OldPlace {
  int Top;                                 // the line at the top of the screen
  int SectionFirst, SectionLast;           // the bounds of its section
  FixedString<kMenuTextCapacity> Section;  // the section's title
};

// The section of the new issue (bound now) with the title, 0 when none has it.
int SectionTitled(const FixedString<kMenuTextCapacity>& title) {
  if (title.Length == 0) return 0;
  for (int i = 1; i <= SectionCount(); ++i)
    if (SameTitle(SectionTitle(i), title)) return i;
  return 0;
}

// The line of the new issue (bound now) to put at the top.
int NewTop(const Prints& old, const OldPlace& place, const Prints& now) {
  int count = static_cast<int>(now.size());
  if (count == 0) return 1;
  int section = SectionTitled(place.Section);
  if (place.Top <= static_cast<int>(old.size())) {
    if (int found = Locate(old, place.Top, now, {1, count})) return found;
    // Gone: the lines around it that are still in its section say where it stood.
    LineRange within{1, count};
    if (section > 0)
      within = {SectionStart(section), section < SectionCount() ? SectionStart(section + 1) - 1 : count};
    int above = 0, below = 0, up = 0, down = 0;
    bool hasAbove = NearestKept(old, place.Top - 1, place.SectionFirst, -1, now, within, up, above);
    bool hasBelow = NearestKept(old, place.Top + 1, place.SectionLast, 1, now, within, down, below);
    int top = 0;
    if (hasAbove && hasBelow && above < below) top = above + up < below ? above + up : below;
    else if (hasBelow) top = below - down > 1 ? below - down : 1;
    else if (hasAbove) top = above + up;
    if (top > 0) return top <= count ? top : count;
  }
  // Nothing of the section is left: its start, else the same line number.
  if (section > 0) return SectionStart(section);
  return place.Top <= count ? place.Top : count;
}

}  // namespace

void ReplaceIssue(const uint8_t* image) {
  Prints old = PrintsOfBoundIssue();
  OldPlace place{Viewer->TopOffset + 1, SectionFirstLine(), SectionLastLine(), SectionTitle(SectionOf(Viewer->CurrentLine))};
  uint8_t scheme = ColourSchemeByte();

  std::memcpy(&BoundIssue(), image, sizeof(IssueImage));
  BindIssue(BoundIssue());
  ColourSchemeByte() = scheme;  // the reader's, not the new image's
  Viewer->LineCount = LineCountN();
  Clear(Viewer->MarginString);
  AppendRepeated(Viewer->MarginString, ' ', LeftMargin());
  PrepareMenuTitles();
  if (Viewer->MenuSelection > MenuEntryCount()) Viewer->MenuSelection = 1;

  int top = NewTop(old, place, PrintsOfBoundIssue());

  Viewer->CurrentLine = static_cast<uint16_t>(top);
  Viewer->TopOffset = static_cast<uint16_t>(top - 1);
  DrawBars();
  RedrawPage();
}
