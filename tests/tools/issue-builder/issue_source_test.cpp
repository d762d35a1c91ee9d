#include "tools/issue-builder/issue_source.h"

#include <gtest/gtest.h>

#include "tests/tools/issue-builder/builder_test_support.h"

namespace {

using builder::Bytes;
using builder_test::Build;
using builder_test::WithHeader;

TEST(IssueSource, ReadsTheHeaderMenuInfoAndSections) {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  ASSERT_TRUE(builder::ParseIssueSource("a.issue",
                                        "# comment\n"
                                        ".title  Two blanks\n"
                                        ".margin 4\n"
                                        ".colours 18\n"
                                        ".menu-style 37\n"
                                        ".output print\n"
                                        ".dictionary off\n"
                                        ".menu-header Top\n"
                                        ".info About\n"
                                        "before\n"
                                        ".section First\n"
                                        "one\r\n"
                                        "\n"
                                        ".section Second\n"
                                        "\\.not a directive\n",
                                        issue, diagnostics))
      << (diagnostics.empty() ? "" : diagnostics[0].message);
  // Only one blank separates a directive from its value; the second belongs to the title.
  EXPECT_EQ(std::string(issue.title.text.begin(), issue.title.text.end()), " Two blanks");
  EXPECT_EQ(issue.leftMargin, 4);
  EXPECT_EQ(issue.colourScheme, 18);
  EXPECT_EQ(issue.menuStyle, 37);
  EXPECT_EQ(issue.outputOptions, 1);
  EXPECT_FALSE(issue.dictionary);
  ASSERT_EQ(issue.menuHeaders.size(), 1u);
  ASSERT_EQ(issue.infoLines.size(), 1u);
  ASSERT_EQ(issue.sections.size(), 2u);
  EXPECT_EQ(issue.sections[0].firstLine, 2);
  EXPECT_EQ(issue.sections[1].firstLine, 4);
  ASSERT_EQ(issue.lines.size(), 4u);
  // The carriage return of a line ended by CR LF is not part of the text.
  EXPECT_EQ(issue.lines[1].text, Bytes({'o', 'n', 'e'}));
  EXPECT_TRUE(issue.lines[2].text.empty());
  EXPECT_EQ(issue.lines[3].text.front(), '.');
  // The place is the line in the source file, with comments and directives counted, while
  // firstLine above counts text lines alone.
  EXPECT_EQ(issue.lines[3].place.line, 15);
}

TEST(IssueSource, TranslatesMarkupAndCharacters) {
  // In the second case \2 opens with 10h, so its \0 gives 11h; \3 opens with 03h and its \0 gives
  // 04h. The next \0 finds no new highlight and repeats 04h. Then \1 and \2 open one after the
  // other, and the single \0 closes the later one with 11h.
  struct Case {
    const char* markup;
    Bytes bytes;
  } cases[] = {
      {"\\1a\\0\\2b\\3c", {0x06, 'a', 0x05, 0x10, 'b', 0x03, 'c'}},
      // \0 closes with the code of the highlight it ends, so that a printer
      // switches off what was switched on.
      {"\\2b\\0\\3c\\0\\0\\1\\2d\\0", {0x10, 'b', 0x11, 0x03, 'c', 0x04, 0x04, 0x06, 0x10, 'd', 0x11}},
      {"x\\ty\tz", {'x', 0x09, 'y', 0x09, 'z'}},
      {"\\f\\p\\\\\\#\\x00\\xFF", {0x0C, 0x7E, '\\', '#', 0x00, 0xFF}},
      {"─│┌é░☺", {0xC4, 0xB3, 0xDA, 0x82, 0xB0, 0x01}},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(builder::MarkupToCp437(c.markup, bytes, error)) << c.markup << ": " << error;
    EXPECT_EQ(bytes, c.bytes) << c.markup;
  }
  Bytes listing;
  std::string error;
  // A listing is taken literally, so \1 stays two characters. The tab fills up to column 8, which
  // is seven blanks after the "a", and blanks at the end of the line are dropped.
  ASSERT_TRUE(builder::ListingToCp437("a\tb \\1  ", listing, error));
  EXPECT_EQ(std::string(listing.begin(), listing.end()), "a       b \\1");
}

TEST(IssueSource, ReadsRunLines) {
  // A character is written as itself or as two hexadecimal digits with an h, and a count is
  // decimal. An attribute is hexadecimal with or without the h: 1Fh and 07 are both accepted.
  builder_test::BuildResult r = Build(WithHeader(".runs ═ 3 20h 2\n.attr-runs 1Fh C4h 10 07 x 1\n"));
  ASSERT_TRUE(r.ok) << r.Messages();
  const builder::SourceLine& runs = r.issue.lines[0];
  EXPECT_EQ(runs.kind, builder::SourceLineKind::Runs);
  ASSERT_EQ(runs.runs.size(), 2u);
  EXPECT_EQ(runs.runs[0].ch, 0xCD);
  EXPECT_EQ(runs.runs[1].ch, 0x20);
  const builder::SourceLine& coloured = r.issue.lines[1];
  EXPECT_EQ(coloured.kind, builder::SourceLineKind::AttributeRuns);
  EXPECT_EQ(coloured.runs[0].attr, 0x1F);
  EXPECT_EQ(coloured.runs[0].ch, 0xC4);
  EXPECT_EQ(coloured.runs[0].count, 10);
  EXPECT_EQ(coloured.runs[1].attr, 0x07);
}

// One broken source per rule: each must fail with its message at its line.
TEST(IssueSource, RejectsEachBrokenSourceWithItsMessage) {
  std::string many(17000, '\n');
  // Most sources break a limit by the smallest step, such as 31 characters for a title of at most
  // 30. Other totals add up: runs of 200 and 100 make 300 characters, and 250 letters with a tab
  // make 258, because the tab counts as eight. An empty section is reported at its own .section
  // line, not where the next one begins.
  struct Case {
    const char* name;
    std::string source;
    int line;  // 0: the file as a whole
    const char* message;
  } cases[] = {
      {"no title", "text\n", 0, "no .title"},
      {"no lines", ".title T\n", 0, "no text lines"},
      {"title twice", ".title A\n.title B\nx\n", 2, "given twice"},
      {"title too long", ".title " + std::string(31, 'a') + "\nx\n", 1, "at most 30"},
      {"menu header too long", WithHeader(".menu-header " + std::string(41, 'a') + "\nx\n"), 2, "at most 40"},
      {"four menu headers", WithHeader(".menu-header a\n.menu-header b\n.menu-header c\n.menu-header d\nx\n"), 5,
       "more than 3 menu header"},
      {"info line too long", WithHeader(".info " + std::string(59, 'a') + "\nx\n"), 2, "at most 58"},
      {"eleven info lines", WithHeader(std::string() + [] {
         std::string s;
         for (int i = 0; i < 11; ++i) s += ".info i\n";
         return s;
       }() + "x\n"),
       12, "more than 10 info"},
      {"section title too long", WithHeader(".section " + std::string(41, 's') + "\nx\n"), 2, "at most 40"},
      {"57 sections", WithHeader([] {
         std::string s;
         for (int i = 0; i < 57; ++i) s += ".section s\nx\n";
         return s;
       }()),
       114, "more than 56 sections"},
      {"empty section", WithHeader(".section A\n.section B\nx\n"), 2, "no lines"},
      {"empty last section", WithHeader(".section A\nx\n.section B\n"), 4, "no lines"},
      {"colour scheme 19", WithHeader(".colours 19\nx\n"), 2, "0 to 18"},
      {"margin not a number", WithHeader(".margin eight\nx\n"), 2, "left margin"},
      {"bad output", WithHeader(".output paper\nx\n"), 2, "output options"},
      {"bad dictionary", WithHeader(".dictionary maybe\nx\n"), 2, "on or off"},
      {"unknown directive", WithHeader(".bold x\n"), 2, "unknown directive .bold"},
      {"no CP437 form", WithHeader("price: 5 €\n"), 2, "U+20AC"},
      {"no CP437 form in a title", ".title 5 €\nx\n", 1, "U+20AC"},
      {"tilde", WithHeader("a ~ b\n"), 2, "page-break mark"},
      {"note glyph is the end of line", WithHeader("la ♪\n"), 2, "end of a line"},
      {"spade glyph is a highlight code", WithHeader("♠\n"), 2, "write \\1"},
      {"unknown escape", WithHeader("a \\q\n"), 2, "unknown escape \\q"},
      {"backslash at the end", WithHeader("a \\\n"), 2, "backslash ends the line"},
      {"bad hex escape", WithHeader("\\x4\n"), 2, "two hexadecimal digits"},
      {"escaped end of line", WithHeader("\\x0D\n"), 2, "end of a line"},
      {"invalid UTF-8", WithHeader("bad \xC3\x28\n"), 2, "UTF-8"},
      {"runs without count", WithHeader(".runs ═\n"), 2, "character and count"},
      {"run count 0", WithHeader(".runs ═ 0\n"), 2, "1 to 255"},
      {"run count 256", WithHeader(".runs ═ 256\n"), 2, "1 to 255"},
      {"run of two characters", WithHeader(".runs ab 3\n"), 2, "not one character"},
      {"bad attribute", WithHeader(".attr-runs 1G x 3\n"), 2, "attribute"},
      {"runs longer than 255", WithHeader(".runs = 200 - 100\n"), 2, "at most 255"},
      {"text longer than 255", WithHeader(std::string(250, 'a') + "\\t\n"), 2, "258 characters"},
      {"link without its end", WithHeader("[X:PLASMA run it\n"), 2, "closing"},
      {"leading 1Bh without dictionary", WithHeader(".dictionary off\n\\x1B\n"), 3, "run-length"},
      {"leading 1Bh with dictionary", WithHeader("\\x1Babc\n"), 2, "run-length"},
      {"leading 00h", WithHeader("\\x00abc\n"), 2, "run-length"},
      {"missing listing", WithHeader(".include-listing no/such/file.c\n"), 2, "cannot open"},
      {"too many lines", WithHeader(many), 16802, "at most 16800"},
  };
  for (const Case& c : cases) {
    builder_test::BuildResult r = Build(c.source);
    EXPECT_FALSE(r.ok) << c.name;
    bool found = false;
    // File, line and text must agree within one diagnostic; a right message at a wrong line does
    // not count. Further diagnostics beside it are allowed.
    for (const builder::Diagnostic& d : r.diagnostics)
      found |= d.place.file == "test.issue" && d.place.line == c.line &&
               d.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": expected line " << c.line << " \"" << c.message << "\", got\n"
                       << r.Messages();
  }
}

// The viewer keeps the margin as a string of at most 80 blanks, one screen
// width: a wider margin would put the search marks and saved lines
// elsewhere than the screen shows the text.
TEST(IssueSource, TakesMarginsUpToTheScreenWidth) {
  for (int margin : {0, 80}) {
    builder_test::BuildResult r = Build(WithHeader(".margin " + std::to_string(margin) + "\nx\n"));
    ASSERT_TRUE(r.ok) << margin << ": " << r.Messages();
    // Reads the margin from the finished image, so the value has passed through both the parser
    // and the image builder.
    EXPECT_EQ(LeftMargin(BlocksOf(r.image.data())), margin);
  }
  // 81 is the first value past the limit; 255 would still fit into a byte, so the limit is not
  // merely the size of the field.
  for (int margin : {81, 255}) {
    builder_test::BuildResult r = Build(WithHeader(".margin " + std::to_string(margin) + "\nx\n"));
    EXPECT_FALSE(r.ok) << margin;
    // The whole text is compared, so a second message would fail the test too.
    EXPECT_EQ(r.Messages(), "test.issue:2: the left margin must be a number from 0 to 80\n") << margin;
  }
}

TEST(IssueSource, RejectsAnIssueTooLongForTheTextBlocks) {
  // Literal lines of 252 box characters: 254 stored bytes each, 600 of them.
  std::string body;
  // Two blocks of 253 lines hold 506, so 600 lines are 94 too many. Box characters are used
  // because they keep each line at its full stored length.
  for (int i = 0; i < 600; ++i) {
    for (int k = 0; k < 84; ++k) body += "═─│";
    body += "\n";
  }
  builder_test::BuildResult r = Build(WithHeader(body));
  ASSERT_FALSE(r.ok);
  // The 94 lines without room give one message, placed at the first of them, not one message each.
  ASSERT_EQ(r.diagnostics.size(), 1u) << r.Messages();
  // 253 lines fill each block; line 507 of the issue is source line 508.
  EXPECT_EQ(r.diagnostics[0].place.line, 1 + 507);
  EXPECT_NE(r.diagnostics[0].message.find("too long"), std::string::npos);
}

}  // namespace
