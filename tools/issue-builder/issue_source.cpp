/*
 * Turns the text of an issue source into an IssueSource, with text as code page 437 bytes and a
 * source place kept for titles and lines. ReadIssueSource loads the file and ParseIssueSource runs
 * one SourceParser over it, which sorts lines into comments, directives and text. Included sources
 * go back through the same parser, so title, sections and line count carry on across files. An
 * error is reported and parsing goes on, so one run shows as many as it can; success means that no
 * diagnostic was added.
 */
#include "tools/issue-builder/issue_source.h"

#include <sys/stat.h>

#include <cctype>
#include <map>
#include <utility>

#include "pc/text/cp437.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/utf8_text.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace builder {

namespace {

// Bytes that mean something in a stored text line, so that the glyph with
// that code cannot be typed as a character.
struct ReservedByte {
  uint8_t code;
  const char* meaning;
  const char* markup;  // how to write the meaning instead, or null
};

// A glyph typed with one of these codes would be stored as the control byte itself. Typing "~" is
// refused, for instance, while \p writes the same 7Eh on purpose.
constexpr ReservedByte kReservedBytes[] = {
    {0x03, "the highlight 3 code", "\\3"},
    {0x04, "a normal-colour code", "\\0"},
    {0x05, "a normal-colour code", "\\0"},
    {0x06, "the highlight 1 code", "\\1"},
    {0x09, "the tab", "\\t"},
    {0x0C, "the form feed", "\\f"},
    {0x0D, "the end of a line", nullptr},
    {0x10, "the highlight 2 code", "\\2"},
    {0x11, "a normal-colour code", "\\0"},
    {0x7E, "the page-break mark, which is never shown", "\\p"},
};

const ReservedByte* FindReserved(uint8_t code) {
  for (const ReservedByte& r : kReservedBytes)
    if (r.code == code) return &r;
  return nullptr;
}

std::string ReservedMessage(uint32_t cp, const ReservedByte& r) {
  std::string text = "the character " + DescribeCodepoint(cp) + " cannot stand in a text line: its code " +
                     HexByte(r.code) + " is " + r.meaning;
  if (r.markup) text += std::string(" (write ") + r.markup + " for that)";
  return text;
}

struct MarkupEscape {
  uint32_t letter;
  uint8_t code;
};

// \0 is missing because its byte depends on the highlight in force, and \x because it reads
// digits; ReadEscape handles both. The backslash, dot and hash stand for themselves, the last two
// so that a text line can begin with them.
constexpr MarkupEscape kMarkupEscapes[] = {
    {'1', 0x06}, {'2', 0x10}, {'3', 0x03}, {'t', 0x09},
    {'f', 0x0C}, {'p', 0x7E}, {'\\', '\\'}, {'.', '.'}, {'#', '#'},
};

// Gives -1 for anything that is not a hexadecimal digit, which callers test before combining
// digits.
int HexDigit(uint32_t cp) {
  if (cp >= '0' && cp <= '9') return static_cast<int>(cp - '0');
  if (cp >= 'a' && cp <= 'f') return static_cast<int>(cp - 'a' + 10);
  if (cp >= 'A' && cp <= 'F') return static_cast<int>(cp - 'A' + 10);
  return -1;
}

// The reserved test looks at the mapped byte rather than the code point, so it catches whatever
// character leads to that byte.
bool MapCharacter(uint32_t cp, uint8_t& b, std::string& error) {
  if (!pc::unicode_to_cp437(cp, b)) {
    error = "the character " + DescribeCodepoint(cp) + " has no code page 437 form";
    return false;
  }
  if (const ReservedByte* r = FindReserved(b)) {
    error = ReservedMessage(cp, *r);
    return false;
  }
  return true;
}

// On entry `i` is at the backslash; on success it is at the last code point of the escape, and the
// caller's loop steps past it. Success adds exactly one byte, which MarkupToCp437 relies on when
// it looks at bytes.back().
bool ReadEscape(const std::vector<uint32_t>& cps, size_t& i, uint8_t open, Bytes& bytes, std::string& error) {
  if (i + 1 >= cps.size()) {
    error = "a backslash ends the line (write \\\\ for a backslash)";
    return false;
  }
  uint32_t letter = cps[++i];
  if (letter == '0') {
    bytes.push_back(HighlightCloseCode(open));
    return true;
  }
  for (const MarkupEscape& e : kMarkupEscapes) {
    if (e.letter == letter) {
      bytes.push_back(e.code);
      return true;
    }
  }
  if (letter == 'x') {
    // A digit beyond the end of the line counts as -1, so "\x4" at the end gives the error instead
    // of a read past the code points.
    int high = i + 1 < cps.size() ? HexDigit(cps[i + 1]) : -1;
    int low = i + 2 < cps.size() ? HexDigit(cps[i + 2]) : -1;
    if (high < 0 || low < 0) {
      error = "\\x needs two hexadecimal digits";
      return false;
    }
    // For \xC4 this is 12 * 16 + 4 = 196. Other reserved codes may be written this way; only the
    // end byte is refused, as it would cut the stored line in two.
    uint8_t b = static_cast<uint8_t>(high * 16 + low);
    if (b == 0x0D) {
      error = "\\x0D is the end of a line and cannot stand in one";
      return false;
    }
    bytes.push_back(b);
    i += 2;
    return true;
  }
  error = "unknown escape \\" + EncodeUtf8(letter) + " (known: \\1 \\2 \\3 \\0 \\t \\f \\p \\xHH \\\\ \\. \\#)";
  return false;
}

// A line of the source file as code points.
bool DecodeSourceLine(const std::string& line, std::vector<uint32_t>& cps, std::string& error) {
  if (DecodeUtf8(line, cps)) return true;
  error = "the line is not valid UTF-8";
  return false;
}

}  // namespace

// Each of these two highlights has its own closing code. Anything else, including 0 for no
// highlight, closes with the general normal code.
uint8_t HighlightCloseCode(uint8_t open) {
  switch (open) {
    case kHighlight1Code: return 0x05;
    case kHighlight2Code: return 0x11;
    default: return kNormalCode;
  }
}

// Gives the highlight in force once byte `b` has been read: ordinary bytes keep it, a
// normal-colour code clears it to 0, and a highlight code replaces it.
uint8_t HighlightAfter(uint8_t open, uint8_t b) {
  switch (AttributeCodeOf(b)) {
    case AttributeCode::None: return open;
    case AttributeCode::Normal: return 0;
    default: return b;
  }
}

// Converts a text line with its escapes. On an error `bytes` keeps what was converted up to that
// point, and ParseLine still stores the line.
bool MarkupToCp437(const std::string& line, Bytes& bytes, std::string& error) {
  std::vector<uint32_t> cps;
  bytes.clear();
  if (!DecodeSourceLine(line, cps, error)) return false;
  uint8_t open = 0;  // the highlight in force, for \0
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t cp = cps[i];
    if (cp == '\\') {
      if (!ReadEscape(cps, i, open, bytes, error)) return false;
      // Only escapes can change the highlight, since MapCharacter refuses typed attribute codes.
      // In "\1ab\0" the first escape writes 06h and opens highlight 1, so the last one writes 05h
      // and clears it.
      open = HighlightAfter(open, bytes.back());
    } else if (cp == '\t') {
      bytes.push_back(0x09);
    } else {
      uint8_t b;
      if (!MapCharacter(cp, b, error)) return false;
      bytes.push_back(b);
    }
  }
  return true;
}

// Converts a line of a listing, where a backslash is an ordinary character. Trailing blanks are
// dropped at the end, so a line of blanks alone becomes empty.
bool ListingToCp437(const std::string& line, Bytes& bytes, std::string& error) {
  std::vector<uint32_t> cps;
  bytes.clear();
  if (!DecodeSourceLine(line, cps, error)) return false;
  for (uint32_t cp : cps) {
    if (cp == '\t') {
      // Each character is one byte, so the size is the column. After 3 characters a tab adds 5
      // blanks; after 8 it adds 8, because the first blank is added before the test.
      do bytes.push_back(' ');
      while (bytes.size() % 8 != 0);
      continue;
    }
    uint8_t b;
    if (!MapCharacter(cp, b, error)) return false;
    bytes.push_back(b);
  }
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return true;
}

namespace {

// Calls `each` with every line of `text` (LF or CR LF ended) and its
// number from 1, one line at a time: a file of a million empty lines costs
// no more memory than its text.
template <typename Each>
void ForEachLine(const std::string& text, Each each) {
  size_t start = 0;
  int number = 0;
  std::string line;
  // A line feed at the very end starts no further line: "a\n\nb\n" gives the three lines "a", ""
  // and "b". A last line without one is still delivered.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    line.assign(text, start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    each(++number, line);
    start = end + 1;
  }
}

// The words are never empty, which ReadIncluded needs when it looks at the first character of its
// path.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Takes digits only, without a sign. Five digits at most keep the sum within 99999, so it cannot
// overflow, and `value` is left alone on failure.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 5) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// A run value written as one character, or as two hexadecimal digits and "h".
bool ParseRunCharacter(const std::string& word, uint8_t& value, std::string& error) {
  // The code form is tried first: "C4h" gives 12 * 16 + 4 = 196. A single character of three UTF-8
  // bytes has the same size, but its last byte is never "h", so it goes on to the decoding below.
  if (word.size() == 3 && (word[2] == 'h' || word[2] == 'H') && HexDigit(word[0]) >= 0 &&
      HexDigit(word[1]) >= 0) {
    value = static_cast<uint8_t>(HexDigit(word[0]) * 16 + HexDigit(word[1]));
    return true;
  }
  std::vector<uint32_t> cps;
  if (!DecodeUtf8(word, cps) || cps.size() != 1) {
    error = "\"" + word + "\" is not one character or a code like C4h";
    return false;
  }
  // Unlike MapCharacter, this accepts the codes reserved in text lines.
  if (!pc::unicode_to_cp437(cps[0], value)) {
    error = "the character " + DescribeCodepoint(cps[0]) + " has no code page 437 form";
    return false;
  }
  return true;
}

// The "h" may be left out: "1Fh" and "1F" both give 31.
bool ParseAttribute(const std::string& word, uint8_t& value) {
  std::string digits = word;
  if (digits.size() == 3 && (digits[2] == 'h' || digits[2] == 'H')) digits.pop_back();
  if (digits.size() != 2 || HexDigit(digits[0]) < 0 || HexDigit(digits[1]) < 0) return false;
  value = static_cast<uint8_t>(HexDigit(digits[0]) * 16 + HexDigit(digits[1]));
  return true;
}

struct NamedValue {
  const char* name;
  uint8_t value;
};

constexpr NamedValue kOutputNames[] = {
    {"none", 0}, {"print", kOfferPrinting}, {"save", kOfferSaving},
    {"both", kOfferPrinting | kOfferSaving},
};

// Parses one issue, however many files it is spread over. Results go straight into the caller's
// issue and diagnostics, which must outlive the parser; the members hold what has to be remembered
// from line to line and from file to file.
class SourceParser {
 public:
  SourceParser(IssueSource& issue, Diagnostics& diagnostics) : issue_(issue), out_(diagnostics) {}

  void ParseFile(const std::string& path, const std::string& text) {
    if (includeDepth_ == 0) NoteIncluded({path, 0}, path);
    ForEachLine(text, [&](int number, const std::string& line) { ParseLine({path, number}, line); });
  }

  // Makes the checks that need the whole issue, so it must follow the last ParseFile.
  void Finish() {
    SourcePlace whole{issue_.path, 0};
    if (!titleSeen_) Report(out_, whole, "the issue has no .title");
    if (issue_.lines.empty()) Report(out_, whole, "the issue has no text lines");
    // Sections after the lines that do not fit would only repeat that.
    for (size_t i = 0; i < issue_.sections.size() && !tooManyLines_; ++i) {
      int next = i + 1 < issue_.sections.size() ? issue_.sections[i + 1].firstLine
                                                  : static_cast<int>(issue_.lines.size()) + 1;
      if (issue_.sections[i].firstLine >= next)
        Report(out_, issue_.sections[i].title.place, "the section has no lines");
    }
  }

 private:
  void ParseLine(const SourcePlace& place, const std::string& line) {
    if (!line.empty() && line[0] == '#') return;
    // The dot must be followed by a letter, so "..." or ".5" is plain text. The cast is needed
    // because isalpha is undefined for negative char values.
    if (line.size() >= 2 && line[0] == '.' && std::isalpha(static_cast<unsigned char>(line[1]))) {
      ParseDirective(place, line);
      return;
    }
    if (!RoomForLine(place)) return;
    SourceLine text;
    text.place = place;
    std::string error;
    // A line in error still counts, so that no later check trips over its absence.
    if (!MarkupToCp437(line, text.text, error)) Report(out_, place, error);
    issue_.lines.push_back(std::move(text));
  }

  // Whether one more line fits into the line table. The first line that
  // does not is reported, and no further lines are kept, so that a file of
  // millions of lines takes no more memory than a full issue.
  bool RoomForLine(const SourcePlace& place) {
    if (issue_.lines.size() < static_cast<size_t>(kMaxLines)) return true;
    if (!tooManyLines_)
      Report(out_, place, "the issue has more than " + std::to_string(kMaxLines) + " lines; at most " +
                              std::to_string(kMaxLines) + " fit into the line table");
    tooManyLines_ = true;
    return false;
  }

  void ParseDirective(const SourcePlace& place, const std::string& line) {
    size_t blank = line.find(' ');
    // The name runs from behind the dot to the first blank: in ".title Foo" the blank is at 6,
    // giving the 5 characters "title" and the argument "Foo". Further blanks stay in the argument,
    // so a title can be indented.
    std::string name = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (name == "title") {
      if (titleSeen_) Report(out_, place, "the title is given twice");
      titleSeen_ = true;
      ReadString(place, argument, kTitleCapacity, "the title", issue_.title);
    } else if (name == "margin") {
      ReadNumber(place, argument, 0, kMaxLeftMargin, "the left margin", issue_.leftMargin);
    } else if (name == "colours" || name == "colors") {
      ReadNumber(place, argument, 0, kMaxColourScheme, "the colour scheme", issue_.colourScheme);
    } else if (name == "menu-style") {
      ReadNumber(place, argument, 0, 255, "the menu style", issue_.menuStyle);
    } else if (name == "output") {
      ReadOutput(place, argument);
    } else if (name == "dictionary") {
      ReadDictionary(place, argument);
    } else if (name == "menu-header") {
      ReadListLine(place, argument, kMaxMenuHeaders, kMenuTextCapacity, "a menu header line",
                   "menu header lines", issue_.menuHeaders);
    } else if (name == "info") {
      ReadListLine(place, argument, kMaxInfoLines, kInfoLineCapacity, "an info line", "info lines",
                   issue_.infoLines);
    } else if (name == "section") {
      ReadSection(place, argument);
    } else if (name == "runs" || name == "attr-runs") {
      ReadRuns(place, argument, name == "attr-runs");
    } else if (name == "include-listing") {
      IncludeListing(place, argument);
    } else if (name == "include") {
      IncludeSource(place, argument);
    } else {
      Report(out_, place,
             "unknown directive ." + name + " (write \\. for a text line that begins with a dot)");
    }
  }

  // Sets the place before converting, so that even a refused title can be pointed to later. The
  // capacity is compared with the converted text, one byte a character, not with the UTF-8 length.
  bool ReadString(const SourcePlace& place, const std::string& argument, int capacity,
                  const char* what, PlacedText& result) {
    std::string error;
    result.place = place;
    if (!PlainTextToCp437(argument, result.text, error)) {
      Report(out_, place, error);
      return false;
    }
    if (static_cast<int>(result.text.size()) > capacity) {
      Report(out_, place, std::string(what) + " has " + std::to_string(result.text.size()) +
                              " characters; at most " + std::to_string(capacity) + " fit");
      return false;
    }
    return true;
  }

  // One more line of a list that holds at most `most`: the menu header and
  // the info window.
  void ReadListLine(const SourcePlace& place, const std::string& argument, int most, int capacity,
                    const char* what, const char* lines, std::vector<PlacedText>& list) {
    if (static_cast<int>(list.size()) >= most) {
      Report(out_, place, "more than " + std::to_string(most) + " " + lines);
      return;
    }
    PlacedText line;
    // A line that fails is reported and not added, so it does not use up a place in the list.
    if (ReadString(place, argument, capacity, what, line)) list.push_back(line);
  }

  // `high` must not exceed 255, as the result is stored in one byte. On an error the setting keeps
  // its earlier value.
  void ReadNumber(const SourcePlace& place, const std::string& argument, int low, int high,
                  const char* what, uint8_t& result) {
    std::vector<std::string> words = SplitWords(argument);
    int value;
    if (words.size() != 1 || !ParseNumber(words[0], low, high, value)) {
      Report(out_, place, std::string(what) + " must be a number from " + std::to_string(low) +
                              " to " + std::to_string(high));
      return;
    }
    result = static_cast<uint8_t>(value);
  }

  void ReadOutput(const SourcePlace& place, const std::string& argument) {
    std::vector<std::string> words = SplitWords(argument);
    if (words.size() == 1) {
      // Names are tried before numbers, and a word that is neither falls through to the report
      // below.
      for (const NamedValue& n : kOutputNames) {
        if (words[0] == n.name) {
          issue_.outputOptions = n.value;
          return;
        }
      }
      int value;
      if (ParseNumber(words[0], 0, kMaxOutputOptions, value)) {
        issue_.outputOptions = static_cast<uint8_t>(value);
        return;
      }
    }
    Report(out_, place, "the output options must be none, print, save, both or 0 to 3");
  }

  void ReadDictionary(const SourcePlace& place, const std::string& argument) {
    std::vector<std::string> words = SplitWords(argument);
    if (words.size() == 1 && (words[0] == "on" || words[0] == "off")) {
      issue_.dictionary = words[0] == "on";
      return;
    }
    Report(out_, place, "the dictionary must be on or off");
  }

  void ReadSection(const SourcePlace& place, const std::string& argument) {
    if (issue_.sections.size() >= kMaxMenuEntries) {
      Report(out_, place, "more than " + std::to_string(kMaxMenuEntries) + " sections");
      return;
    }
    SourceSection section;
    if (!ReadString(place, argument, kMenuTextCapacity, "a section title", section.title)) return;
    // The section begins at the next line to be stored: after 12 lines this is 13. That line may
    // not exist yet, which is why Finish looks for empty sections.
    section.firstLine = static_cast<int>(issue_.lines.size()) + 1;
    issue_.sections.push_back(section);
  }

  // Reads groups of words, each one run: ".attr-runs 1Fh C4h 80" gives attribute 31, character 196
  // and count 80. The number of words must be a multiple of the group size, so the loop can take a
  // whole group without testing for the end.
  void ReadRuns(const SourcePlace& place, const std::string& argument, bool withAttributes) {
    std::vector<std::string> words = SplitWords(argument);
    size_t width = withAttributes ? 3 : 2;
    const char* shape = withAttributes ? "attribute, character and count" : "character and count";
    if (words.empty() || words.size() % width != 0) {
      Report(out_, place, std::string("runs are given as ") + shape + ", one group per run");
      return;
    }
    if (!RoomForLine(place)) return;
    SourceLine line;
    line.place = place;
    line.kind = withAttributes ? SourceLineKind::AttributeRuns : SourceLineKind::Runs;
    for (size_t i = 0; i < words.size(); i += width) {
      Run run;
      size_t k = i;
      // `k` steps through the words of the group. Without attributes the first test fails before
      // k++ is reached, so the character is then the group's first word.
      if (withAttributes && !ParseAttribute(words[k++], run.attr)) {
        Report(out_, place, "\"" + words[i] + "\" is not an attribute like 1Fh");
        return;
      }
      std::string error;
      if (!ParseRunCharacter(words[k++], run.ch, error)) {
        Report(out_, place, error);
        return;
      }
      int count;
      // A count of 0 is refused, as is one too large for the single byte it is stored in.
      if (!ParseNumber(words[k], 1, 255, count)) {
        Report(out_, place, "\"" + words[k] + "\" is not a run count from 1 to 255");
        return;
      }
      run.count = static_cast<uint8_t>(count);
      line.runs.push_back(run);
    }
    issue_.lines.push_back(std::move(line));
  }

  // The file an include directive names, read; false when that fails.
  bool ReadIncluded(const SourcePlace& place, const std::string& argument, const char* directive,
                    std::string& path, std::string& text) {
    std::vector<std::string> words = SplitWords(argument);
    if (words.size() != 1) {
      Report(out_, place, std::string(directive) + " needs one path, relative to this file");
      return false;
    }
    // A relative path starts from the folder of the file holding the directive, not from the
    // working directory, so nested includes keep working wherever the build is started.
    path = words[0][0] == '/' ? words[0] : DirectoryOf(place.file) + "/" + words[0];
    std::string error;
    if (!ReadTextFile(path, kSourceFileLimit, text, error)) {
      Report(out_, place, error);
      // Kept apart from inputFiles, which receives a path only once it has been read.
      issue_.unreadFiles.push_back(path);
      return false;
    }
    issue_.inputFiles.push_back(path);
    NoteIncluded(place, path);
    return true;
  }

  // A file pulled in a second time (by whatever name) is most often a
  // copied directive; its text then stands twice in the issue. Said once a file.
  void NoteIncluded(const SourcePlace& place, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;
    // Device and inode identify the file, so another path or a link to it is recognised.
    // try_emplace leaves an existing entry as it is, which keeps the first place for the message.
    auto [first, isNew] = included_.try_emplace({st.st_dev, st.st_ino}, IncludedFile{place, false});
    // The flag keeps a third and later inclusion silent.
    if (isNew || first->second.warned) return;
    first->second.warned = true;
    const SourcePlace& was = first->second.place;
    std::string where = was.line > 0 ? " at " + was.file + ":" + std::to_string(was.line) : " as the issue's source";
    Warn(issue_.warnings, place, path + " is included a second time; it was included first" + where);
  }

  void IncludeSource(const SourcePlace& place, const std::string& argument) {
    std::string path, text;
    // Tested before the file is read, which ends a chain of files that include each other. The
    // issue's source has depth 0, so 16 nested files are accepted and an include inside the
    // sixteenth is refused.
    if (includeDepth_ >= kMaxIncludeDepth) {
      Report(out_, place, "includes nest more than " + std::to_string(kMaxIncludeDepth) +
                              " deep; does a file include itself?");
      return;
    }
    if (!ReadIncluded(place, argument, ".include", path, text)) return;
    // The raised depth also tells ParseFile that this is not the issue's own source.
    ++includeDepth_;
    ParseFile(path, text);
    --includeDepth_;
  }

  // Stores each line of the file as text without going through ParseLine, so a leading "#" or dot
  // has no special meaning in a listing.
  void IncludeListing(const SourcePlace& place, const std::string& argument) {
    std::string path, text, error;
    if (!ReadIncluded(place, argument, ".include-listing", path, text)) return;
    ForEachLine(text, [&](int number, const std::string& listed) {
      SourceLine line;
      line.place = {path, number};
      line.listing = true;
      // Once the table is full the remaining lines are passed over; RoomForLine reports only the
      // first of them.
      if (!RoomForLine(line.place)) return;
      // As in ParseLine, a line with an error is still stored, so the lines after it keep their
      // numbers.
      if (!ListingToCp437(listed, line.text, error)) Report(out_, line.place, error);
      issue_.lines.push_back(std::move(line));
    });
  }

  static constexpr int kMaxIncludeDepth = 16;

  struct IncludedFile {
    SourcePlace place;  // where it was first pulled in (line 0: the issue's source itself)
    bool warned;
  };

  IssueSource& issue_;
  // Keyed by device and inode, and shared by sources and listings.
  std::map<std::pair<dev_t, ino_t>, IncludedFile> included_;
  Diagnostics& out_;
  bool titleSeen_ = false;
  // Set by the first line that does not fit; it silences further reports and the empty-section
  // check in Finish.
  bool tooManyLines_ = false;
  // Number of .include files open at the moment; listings do not count.
  int includeDepth_ = 0;
};

}  // namespace

bool ParseIssueSource(const std::string& path, const std::string& text, IssueSource& issue,
                      Diagnostics& diagnostics) {
  // The caller's list may already hold entries, so only its growth counts as failure. The warning
  // about repeated includes goes to the issue's own list and does not fail the parse.
  size_t before = diagnostics.size();
  issue = IssueSource();
  issue.path = path;
  issue.inputFiles.push_back(path);
  SourceParser parser(issue, diagnostics);
  parser.ParseFile(path, text);
  parser.Finish();
  return diagnostics.size() == before;
}

bool ReadIssueSource(const std::string& path, IssueSource& issue, Diagnostics& diagnostics) {
  std::string text, error;
  if (!ReadTextFile(path, kSourceFileLimit, text, error)) {
    // Clears whatever an earlier read left in the caller's issue, so a failed read does not look
    // like the old content.
    issue = IssueSource();
    // The place names the file already; say it once.
    std::string named = path + ": ";
    if (error.compare(0, named.size(), named) == 0) error.erase(0, named.size());
    Report(diagnostics, {path, 0}, error);
    return false;
  }
  return ParseIssueSource(path, text, issue, diagnostics);
}

}  // namespace builder
