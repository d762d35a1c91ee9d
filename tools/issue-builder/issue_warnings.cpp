#include "tools/issue-builder/issue_warnings.h"

#include <cctype>

#include "pc/dos/program_search.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace builder {

namespace {

constexpr int kScreenOnlyPrefix = 3;  // "-C-"

std::string AsText(const ShortString& s) { return std::string(s.Chars, s.Chars + s.Length); }

// The columns the hidden prefix of a text line (codes kept) takes in its text.
int HiddenPrefixLength(const ShortString& text) {
  if (text.Length >= kScreenOnlyPrefix && text[0] == '-' && text[1] == 'C' && text[2] == '-') return kScreenOnlyPrefix;
  return LinkPrefixLength(text);
}

// Columns a text line (codes kept, tabs expanded) takes on the screen: its
// characters behind the hidden prefix, attribute codes and page-break marks
// taking none.
int ShownWidth(const ShortString& text) {
  int width = 0;
  for (int i = HiddenPrefixLength(text); i < text.Length; ++i)
    if (!IsAttributeCode(text[i]) && text[i] != kPageBreakMark) ++width;
  return width;
}

// Whether a line puts anything but blanks on the screen.
bool ShowsAnything(const IssueBlocks& blocks, const SourceLine& line, int n) {
  if (line.kind == SourceLineKind::AttributeRuns) return true;  // its runs have colours of their own
  ShortString text = GetLineText(blocks, n, true);
  for (int i = line.kind == SourceLineKind::Text ? HiddenPrefixLength(text) : 0; i < text.Length; ++i) {
    uint8_t b = text[i];
    if (b != ' ' && b != 0x00 && b != 0xFF && b != kFormFeed && b != kPageBreakMark && !IsAttributeCode(b)) return true;
  }
  return false;
}

bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool HasDirectoryPart(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
         (name.size() >= 2 && name[1] == ':');
}

// Whether the viewer will start `program` (as a link names it, upper-cased):
// one of the page's, or a file the viewer's search finds, with ".com" or
// ".exe" added as the viewer tries them. A name with a directory part
// depends on where the reader stands, so it is taken as found.
bool ProgramAvailable(const std::string& program, const ProgramPlaces& places) {
  if (HasDirectoryPart(program)) return true;
  for (const std::string& carried : places.carried)
    if (SameLetters(carried, program)) return true;
  auto found = [&](const std::string& name) {
    return !pc::dos::find_program_file(name, places.viewerDirectory, places.madeFrom, places.path).empty();
  };
  if (found(program)) return true;
  if (program.find('.') != std::string::npos) return false;
  for (const char* suffix : {".com", ".exe"})
    if (found(program + suffix)) return true;
  return false;
}

// The folders the viewer looks in before PATH, for the message.
std::string ViewerFolders(const ProgramPlaces& places) {
  std::string named;
  for (const std::string& folder : pc::dos::companion_folders(places.viewerDirectory, places.madeFrom))
    named += (named.empty() ? "" : ", ") + folder;
  return named.empty() ? places.viewerDirectory : named;
}

void CheckTextLine(const IssueBlocks& blocks, const IssueSource& issue, const SourceLine& line, int n,
                   const ProgramPlaces& places, Diagnostics& out) {
  ShortString text = GetLineText(blocks, n, true);
  int width = issue.leftMargin + ShownWidth(text);
  if (width > pc::kTextColumns && !line.listing)
    Warn(out, line.place,
         "the line is " + std::to_string(width) + " columns wide with the margin of " +
             std::to_string(issue.leftMargin) + "; the screen shows " + std::to_string(pc::kTextColumns) +
             " and the reader must scroll sideways for the rest");
  if (LinkPrefixLength(text) == 0) return;
  std::string program = AsText(SplitLink(text).Program);
  if (program.empty() || ProgramAvailable(program, places)) return;
  std::string folders = ViewerFolders(places);
  std::string where = folders.empty() ? "on PATH" : "where the viewer looks (" + folders + ") or on PATH";
  Warn(out, line.place,
       "the link runs " + program + ", which the web page does not carry and which is not found " + where +
           "; the reader will see \"" + program + " not found\"");
}

void CheckSections(const IssueBlocks& blocks, const IssueSource& issue, Diagnostics& out) {
  for (size_t i = 0; i < issue.sections.size(); ++i) {
    int first = issue.sections[i].firstLine;
    int end = i + 1 < issue.sections.size() ? issue.sections[i + 1].firstLine
                                            : static_cast<int>(issue.lines.size()) + 1;
    bool shows = false;
    for (int n = first; n < end && !shows; ++n) shows = ShowsAnything(blocks, issue.lines[n - 1], n);
    if (!shows && first < end)
      Warn(out, issue.sections[i].title.place, "the section shows nothing: every one of its lines is blank");
  }
}

}  // namespace

Diagnostics IssueWarnings(const IssueSource& issue, const uint8_t* image, const ProgramPlaces& places) {
  Diagnostics out = issue.warnings;
  IssueBlocks blocks = BlocksOf(image);
  for (size_t i = 0; i < issue.lines.size(); ++i) {
    const SourceLine& line = issue.lines[i];
    if (line.kind == SourceLineKind::Text)
      CheckTextLine(blocks, issue, line, static_cast<int>(i + 1), places, out);
  }
  CheckSections(blocks, issue, out);
  return out;
}

}  // namespace builder
