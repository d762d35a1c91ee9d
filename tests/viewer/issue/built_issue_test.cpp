// The issue that `vellum` carries, checked as a reader would meet it: both
// text blocks in use, every link naming one of the issue's programs, every
// section reachable from the menu, no line too long for the viewer's
// strings, and the line forms and markers in place. The image is the one
// taken out of the built program; it is read with the viewer's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/section_menu.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/launch/launch_list.h"
#include "viewer/launch/program_exec.h"
#include "viewer/output/output_startup.h"
#include "viewer/support/start_up.h"

namespace {

const char* const kIssuePrograms[] = {"frontpic", "discfill", "hueroll", "glide1",
                                      "glide2",   "glide3",   "glide4",  "plasma"};

std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Chars), s.Length); }

template <int C>
std::string Trimmed(const FixedString<C>& s) {
  std::string t(reinterpret_cast<const char*>(s.Chars), s.Length);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Section k (1-based) that holds line n; lines before the first belong to it.
int SectionOf(int n) {
  int k = 1;
  while (k < SectionCount() && SectionStart(k + 1) <= n) ++k;
  return k;
}

// A program link of the issue, split by the viewer's own ParseLink.
struct Link {
  int Line;
  std::string Program;  // lower case
  std::string Arguments;
  bool NoPause, NoSwap;
};

class BuiltIssue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(VELLUM_BUILT_ISSUE, std::ios::binary);
    ASSERT_TRUE(in) << "no issue image at " << VELLUM_BUILT_ISSUE;
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(image_.size(), static_cast<size_t>(kIssueImageSize));
    OutputStartUp();
    SupportUnitsStartUp();
    char name[] = "vellum";
    char* argv[] = {name, nullptr};
    ViewerUnitStartUp(1, argv);
    ASSERT_TRUE(LoadIssueImage(image_.data()));
    ProgramExecStartUp();
  }

  std::vector<Link> Links() {
    std::vector<Link> links;
    for (int n = 1; n <= LineCountN(); ++n) {
      if (!IsLinkLine(n)) continue;
      ShortString text = GetLineText(n, true);
      ArgumentText arguments;
      ParseLink(text, arguments);
      links.push_back({n, Lower(Text(text)), Trimmed(arguments), ProgramExec->NoPause, ProgramExec->NoSwap});
    }
    return links;
  }

  void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(pc::headless_host()->add_keys(script, &error)) << error;
  }

  std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column)
      text += static_cast<char>(pc::text_cells()[((row - 1) * 80 + column - 1) * 2]);
    return text;
  }

  pc::MachineGuard guard_;
  std::vector<uint8_t> image_;
};

TEST_F(BuiltIssue, UsesBothTextBlocks) {
  const IssueBlocks issue = BlocksOf(BoundIssue());
  uint16_t t = BlockEnd1(issue);
  uint16_t n = LineCountN();
  ASSERT_LT(t, n) << "every line fits the first block";
  EXPECT_EQ(LineOffset(issue, t + 1), 0);
  EXPECT_EQ(SelectBlock(t + 1), issue.Text2);
  // The first block is filled as far as whole lines go: well past half.
  LineScan last = ScanLine(issue.Text1, LineOffset(issue, t), DictionaryFlag() != 0, true, nullptr);
  EXPECT_GT(last.EndOffset, kTextBlockSize - 300);
  // And the second holds a good part of the issue, not a stray line or two.
  LineScan end = ScanLine(issue.Text2, LineOffset(issue, n), DictionaryFlag() != 0, true, nullptr);
  EXPECT_GT(end.EndOffset, 4000);
}

TEST_F(BuiltIssue, NoLineIsCutAt255) {
  for (int n = 1; n <= LineCountN(); ++n) {
    LineStart start;
    ASSERT_TRUE(LocateLine(n, start));
    LineScan scan = ScanLine(start.Block, start.Offset, DictionaryFlag() != 0, true, nullptr);
    EXPECT_TRUE(scan.Terminated) << "line " << n;
    EXPECT_LE(scan.FullLength, 255) << "line " << n << " is cut: " << Text(GetLineText(n, false));
  }
}

TEST_F(BuiltIssue, EveryLinkNamesAProgramOfTheIssueThatIsBuilt) {
  std::vector<Link> links = Links();
  ASSERT_FALSE(links.empty());
  std::set<std::string> linked;
  for (const Link& link : links) {
    bool known = std::find(std::begin(kIssuePrograms), std::end(kIssuePrograms), link.Program) !=
                 std::end(kIssuePrograms);
    EXPECT_TRUE(known) << "line " << link.Line << " links " << link.Program;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VELLUM_PROGRAM_DIR) / link.Program))
        << "line " << link.Line << ": no program " << link.Program << " beside vellum";
    linked.insert(link.Program);
  }
  for (const char* program : kIssuePrograms) EXPECT_TRUE(linked.count(program)) << program << " is never linked";
}

// The links whose form matters to the reader: the rolling HUEROLL and
// PLASMA leave their key waiting, so they must not ask for another.
TEST_F(BuiltIssue, LinksCarryTheOptionsTheirProgramsNeed) {
  bool stillHueroll = false, rollingHueroll = false, noSwap = false;
  for (const Link& link : Links()) {
    if (link.Program == "hueroll" && link.Arguments.empty()) stillHueroll = true;
    if (link.Program == "hueroll" && link.Arguments == "C") {
      rollingHueroll = true;
      EXPECT_TRUE(link.NoPause) << "line " << link.Line;
    }
    if (link.Program == "plasma") {
      EXPECT_TRUE(link.NoPause) << "line " << link.Line;
    }
    if (link.Program != "hueroll") {
      EXPECT_TRUE(link.Arguments.empty()) << "line " << link.Line;
    }
    noSwap = noSwap || link.NoSwap;
  }
  EXPECT_TRUE(stillHueroll);
  EXPECT_TRUE(rollingHueroll);
  EXPECT_TRUE(noSwap);
}

TEST_F(BuiltIssue, MenuListsEverySectionInTwoColumns) {
  uint8_t entries = MenuEntryCount();
  EXPECT_EQ(entries, SectionCount());
  EXPECT_GE(entries, 17);  // fewer give one column
  EXPECT_LE(entries, 32);  // more give three, with titles cut to 22
  EXPECT_EQ(SectionStart(1), 1);
  for (int k = 1; k <= entries; ++k) {
    EXPECT_FALSE(Trimmed(MenuTitle(k)).empty()) << "section " << k;
    if (k > 1) {
      EXPECT_LT(SectionStart(k - 1), SectionStart(k)) << "section " << k;
    }
    EXPECT_LE(SectionStart(k), LineCountN()) << "section " << k;
  }
}

// Each entry chosen in the menu opens its section on the first text row,
// and the title bar then shows the issue title whole beside the section's.
TEST_F(BuiltIssue, EverySectionOpensFromTheMenu) {
  Keys("Esc");
  StartUp();
  std::string title = Trimmed(IssueTitle());
  for (int k = 1; k <= MenuEntryCount(); ++k) {
    std::string keys = "Home";
    for (int i = 1; i < k; ++i) keys += " Down";
    Keys(keys + " Enter");
    SectionMenu();
    EXPECT_EQ(Viewer->CurrentLine, SectionStart(k)) << "section " << k;
    EXPECT_EQ(Viewer->TopOffset, SectionStart(k) - 1) << "section " << k;
    std::string bar = Row(1);
    EXPECT_EQ(bar.substr(0, title.size()), title) << "section " << k << ": " << bar;
    EXPECT_NE(bar.find(Trimmed(MenuTitle(k))), std::string::npos) << "section " << k << ": " << bar;
  }
}

// Every article after the cover begins with a page-break mark, so that it
// starts a new sheet when printed.
TEST_F(BuiltIssue, ArticlesBeginOnANewPage) {
  for (int k = 2; k <= SectionCount(); ++k) {
    ShortString first = GetLineText(SectionStart(k), false);
    EXPECT_TRUE(first.Length > 0 && first[0] == '~') << "section " << k << ": " << Text(first);
  }
}

// Lines wider than the screen are kept to the program listings and to
// tables drawn in box characters, which are meant to be scrolled sideways.
TEST_F(BuiltIssue, ProseFitsTheScreen) {
  for (int n = 1; n <= LineCountN(); ++n) {
    bool runLine = false;
    ShortString text = GetLineText(n, false, runLine);
    int hidden = 0;
    if (!runLine) {
      if (text.Length >= 3 && text[0] == '-' && text[1] == 'C' && text[2] == '-') hidden = 3;
      else hidden = std::min<int>(LinkPrefixLength(text), text.Length);
    }
    int width = runLine ? 0 : LeftMargin();
    for (int i = hidden; i < text.Length; ++i)
      if (text[i] != '~') ++width;
    if (width <= 80) continue;
    bool listing = Trimmed(MenuTitle(SectionOf(n))).rfind("Listing", 0) == 0;
    uint8_t first = text.Length > hidden ? text[hidden] : ' ';
    bool boxTable = first >= 0xB3 && first <= 0xDA;
    EXPECT_TRUE(listing || boxTable) << "line " << n << " is " << width << " columns wide: " << Text(text);
  }
}

// A highlight is closed on the line that opens it: a saved copy then shows
// both "<" and ">", and a printout switches bold, italic or underline off
// again instead of carrying it over the following lines.
TEST_F(BuiltIssue, EveryHighlightClosesOnItsLine) {
  for (int n = 1; n <= LineCountN(); ++n) {
    bool runLine = false;
    ShortString text = GetLineText(n, true, runLine);
    if (runLine) continue;
    bool open = false;
    for (int i = 0; i < text.Length; ++i) {
      uint8_t c = text[i];
      if (c == kHighlight1Code || c == kHighlight2Code || c == kHighlight3Code) open = true;
      if (c == kNormalCode || c == 0x05 || c == 0x11) open = false;
    }
    EXPECT_FALSE(open) << "line " << n << " ends inside a highlight: " << Text(GetLineText(n, false));
  }
}

// Every stored form and marker that the viewer knows is used somewhere.
TEST_F(BuiltIssue, UsesEveryLineFormAndMarker) {
  std::set<std::string> found;
  for (int n = 1; n <= LineCountN(); ++n) {
    LineStart start;
    ASSERT_TRUE(LocateLine(n, start));
    const uint8_t* p = start.Block + start.Offset;
    if (p[0] == kRunLineNormal) found.insert("runs");
    if (p[0] == kRunLineWithAttributes) found.insert("attribute runs");
    if (p[0] == kLiteralMark) found.insert("literal");
    bool runLine = IsRunLengthKind(p[0]);
    if (!runLine)
      for (const uint8_t* b = p; *b != kEndOfLine; ++b) {
        if (*b == kTab) found.insert("tab");
        if (*b == kHighlight1Code) found.insert("highlight 1");
        if (*b == kHighlight2Code) found.insert("highlight 2");
        if (*b == kHighlight3Code) found.insert("highlight 3");
        if (*b == kPageBreakMark) found.insert("page break");
      }
    ShortString text = GetLineText(n, true);
    if (!runLine && text.Length >= 3 && text[0] == '-' && text[1] == 'C' && text[2] == '-') found.insert("screen only");
    if (IsLinkLine(n)) found.insert("link");
  }
  for (const char* kind : {"runs", "attribute runs", "literal", "tab", "highlight 1", "highlight 2", "highlight 3",
                           "page break", "screen only", "link"})
    EXPECT_TRUE(found.count(kind)) << "no " << kind << " line";
}

}  // namespace
