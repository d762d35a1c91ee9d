// An issue as its author wrote it, read from the source format of
// docs/issue-format.md: the header fields, the menu and info texts, the
// sections, and every text line already in code page 437 with its control
// bytes, each remembering the file and line it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/file_io.h"

namespace builder {

using Bytes = std::vector<uint8_t>;

// The widest left margin the viewer can show: it keeps the margin as a
// string of blanks one screen width (80 columns) long at most, and the
// search marks and saved lines use that string while the screen uses the
// byte, so any wider margin would make them disagree.
constexpr int kMaxLeftMargin = 80;

// The text blocks hold 129,024 bytes; written out at its longest (every
// byte a six-letter dictionary group, or a \xHH escape) a whole issue's
// text stays under 800 KB. 4 MiB a file leaves room for comments and still
// refuses a file named by mistake before it is read.
constexpr SizeLimit kSourceFileLimit{uint64_t{4} << 20, false,
                                     "a source file or listing is at most 4194304 bytes (4 MiB)"};

struct Run {
  uint8_t attr = 0;
  uint8_t ch = 0;
  uint8_t count = 0;
};

enum class SourceLineKind {
  Text,            // CP437 with control bytes; the builder picks the stored form
  Runs,            // explicit runs in NormalAttr (a 00h line)
  AttributeRuns,   // explicit runs with their own attributes (a 1Bh line)
};

struct SourceLine {
  SourcePlace place;
  SourceLineKind kind = SourceLineKind::Text;
  bool listing = false;   // a line of a program listing (.include-listing)
  Bytes text;             // Text
  std::vector<Run> runs;  // Runs, AttributeRuns
};

struct PlacedText {
  SourcePlace place;
  Bytes text;
};

struct SourceSection {
  PlacedText title;
  int firstLine = 0;  // 1-based number of its first line
};

struct IssueSource {
  std::string path;
  PlacedText title;
  uint8_t leftMargin = 8;
  uint8_t colourScheme = 0;
  uint8_t menuStyle = 1;
  uint8_t outputOptions = 3;
  bool dictionary = true;
  std::vector<PlacedText> menuHeaders;
  std::vector<PlacedText> infoLines;
  std::vector<SourceSection> sections;
  std::vector<SourceLine> lines;
  std::vector<std::string> inputFiles;  // the source and every file it pulled in
  std::vector<std::string> unreadFiles; // files it names that could not be read (a watch waits for them)
  Diagnostics warnings;                 // what reads badly but builds: a file included twice
};

// Reads an issue source file. False, with every problem in `diagnostics`,
// when anything in it is wrong.
bool ReadIssueSource(const std::string& path, IssueSource& issue, Diagnostics& diagnostics);

// Parses source text as if read from `path` (includes resolve against it).
bool ParseIssueSource(const std::string& path, const std::string& text, IssueSource& issue,
                      Diagnostics& diagnostics);

// Converts one text line with its markup (\1 \2 \3 \0 \t \f \p \\ \xHH ...)
// to CP437 bytes. On failure `error` says what is wrong.
bool MarkupToCp437(const std::string& line, Bytes& bytes, std::string& error);

// The normal-colour code that \0 stands for after the highlight code `open`
// (0 when none is open): each highlight has its own closing code, which a
// printer turns into the matching "off" (bold 06h/05h, italic 10h/11h,
// underline 03h/04h).
uint8_t HighlightCloseCode(uint8_t open);

// The highlight left open after byte `b`, given the one open before it.
uint8_t HighlightAfter(uint8_t open, uint8_t b);

// Converts one line of a program listing (taken verbatim, tabs expanded to
// stops of eight, trailing blanks dropped) to CP437 bytes.
bool ListingToCp437(const std::string& line, Bytes& bytes, std::string& error);

}  // namespace builder
