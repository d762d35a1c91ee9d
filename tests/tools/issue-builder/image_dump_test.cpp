#include "tools/issue-builder/image_dump.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/tools/issue-builder/builder_test_support.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/image_validator.h"
#include "viewer/core/line_decoding.h"

namespace {

using builder_test::Build;

// The dump without its leading comment lines.
std::string Body(const std::string& dump) {
  std::string body;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    std::string line = dump.substr(start, end - start);
    if (line.rfind("#", 0) != 0) body += line + "\n";
    start = end + 1;
  }
  return body;
}

// source -> image -> dump -> image: the same bytes again.
void ExpectRoundTrip(const std::string& source, const std::string& path = "test.issue") {
  builder_test::BuildResult first = Build(source, path);
  ASSERT_TRUE(first.ok) << first.Messages();
  std::string dump = builder::DumpImage(first.image.data());
  builder_test::BuildResult second = Build(dump, path);
  ASSERT_TRUE(second.ok) << second.Messages() << dump;
  EXPECT_TRUE(first.image == second.image) << dump;
}

TEST(DumpImage, ShowsEveryLineInTheSourceFormat) {
  const std::string source =
      ".title Dump test\n"
      ".margin 8\n"
      ".colours 2\n"
      ".menu-style 1\n"
      ".output both\n"
      ".dictionary on\n"
      ".menu-header Header line\n"
      ".info Info line\n"
      ".section First section\n"
      "Plain text with the dictionary and ation in it.\n"
      "\\1one\\0 \\2two\\0 \\3three\\0 \\x05 \\x11 \\1x\\x04\n"
      "\\ttab, form feed \\f and page break \\p here\n"
      "\\#not a comment, .not a directive, a \\\\ backslash\n"
      "\\.title at the start\n"
      "-C-screen only\n"
      "[X:PLASMA]the link\n"
      "┌──┐ box │ drawing\n"
      "☺ leading smile\n"
      "\n"
      "trailing blanks   \n"
      ".section Second section\n"
      ".runs ═ 60\n"
      ".attr-runs 1Fh 20h 8 1Eh DCh 64\n"
      ".runs 20h 8 C4h 64\n"
      "a \\x00 inside\n";
  builder_test::BuildResult r = Build(source);
  ASSERT_TRUE(r.ok) << r.Messages();
  auto repeat = [](const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
  };
  // With a margin, text lines start after it and run lines at column 1, so
  // run lines stay run lines.
  std::string expected = source;
  auto replace = [&expected](const std::string& from, const std::string& to) {
    expected.replace(expected.find(from), from.size(), to);
  };
  replace("1Eh DCh 64\n", "1Eh ▄ 64\n");
  replace("8 C4h 64\n", "8 ─ 64\n");
  EXPECT_EQ(Body(builder::DumpImage(r.image.data())), expected);
  ExpectRoundTrip(source);

  // Without a margin both start at column 1: plain runs read best as their
  // text, which the builder stores as runs again.
  std::string noMargin = ".title No margin\n.margin 0\n.runs ═ 60\n.runs 20h 8 C4h 64\n";
  builder_test::BuildResult flat = Build(noMargin);
  ASSERT_TRUE(flat.ok) << flat.Messages();
  EXPECT_NE(Body(builder::DumpImage(flat.image.data())).find("\n" + repeat("═", 60) + "\n" + repeat(" ", 8) + repeat("─", 64) + "\n"),
            std::string::npos)
      << builder::DumpImage(flat.image.data());
  ExpectRoundTrip(noMargin);
}

TEST(DumpImage, RoundTripsWithTheDictionaryOff) {
  ExpectRoundTrip(".title Off\n.dictionary off\n☺ smile\n the and ation ─┼─\n.runs x 3 y 4\n");
}

TEST(DumpImage, RoundTripsTheSampleIssue) {
  std::string text, error;
  ASSERT_TRUE(builder::ReadTextFile(VELLUM_SAMPLE_ISSUE, builder::kSourceFileLimit, text, error)) << error;
  ExpectRoundTrip(text, VELLUM_SAMPLE_ISSUE);
}

TEST(DumpImage, ShowsARunLineTheBuilderWouldStoreOtherwiseAsRuns) {
  builder_test::BuildResult r = Build(".title T\nx\n");
  ASSERT_TRUE(r.ok);
  uint8_t* text1 = r.image.data() + kIndexBlockSize;
  const uint8_t runs[] = {0x00, '=', 0x01, '=', 0x01, 0x0D};  // two runs where one would do
  std::copy(runs, runs + sizeof runs, text1);
  EXPECT_NE(builder::DumpImage(r.image.data()).find("\n.runs = 1 = 1\n"), std::string::npos)
      << builder::DumpImage(r.image.data());
}

// An image whose middle line is stored as `stored` (ended by 0Dh), the
// other two lines as the builder stored them.
std::vector<uint8_t> WithMiddleLineStored(const builder::Bytes& stored, int margin) {
  builder_test::BuildResult r = Build(".title Other forms\n.margin " + std::to_string(margin) +
                                      "\n.section One\nfirst\nx\n.section Two\nlast\n");
  EXPECT_TRUE(r.ok) << r.Messages();
  std::vector<uint8_t> image = r.image;
  uint8_t* text1 = image.data() + kIndexBlockSize;
  const IssueBlocks issue = BlocksOf(image.data());
  builder::Bytes first(text1, text1 + LineOffset(issue, 2));
  builder::Bytes last(text1 + LineOffset(issue, 3), static_cast<uint8_t*>(std::memchr(text1 + LineOffset(issue, 3), 0x0D, 64)) + 1);
  builder::Bytes lines = first;
  lines.insert(lines.end(), stored.begin(), stored.end());
  lines.insert(lines.end(), last.begin(), last.end());
  std::memset(text1, kBlockPadding, kTextBlockSize);
  std::memcpy(text1, lines.data(), lines.size());
  uint16_t offsets[] = {static_cast<uint16_t>(first.size()), static_cast<uint16_t>(first.size() + stored.size())};
  for (int k = 0; k < 2; ++k) {
    image[kLineTableOffset + 2 + 2 * k] = static_cast<uint8_t>(offsets[k]);
    image[kLineTableOffset + 3 + 2 * k] = static_cast<uint8_t>(offsets[k] >> 8);
  }
  return image;
}

// A valid image whose lines are stored in forms other than the builder's
// own: its dump builds an issue with the same text again, line for line,
// though the builder stores the lines in its own forms.
TEST(DumpImage, RebuildsTheSameTextFromLinesStoredOtherwise) {
  struct Case {
    const char* name;
    builder::Bytes stored;
    int margin = 8;
  } cases[] = {
      {"literal line without a character that needs it", {0x01, 'h', 'e', 'l', 'l', 'o', ' ', 't', 'h', 'e', 'r', 'e', 0x0D}},
      {"no dictionary codes where they would do", {'t', 'h', 'e', ' ', 'c', 'a', 't', ' ', 'a', 'n', 'd', 0x0D}},
      {"empty literal line", {0x01, 0x0D}},
      {"run value 0 escaped with another digit", {0x00, 0x00, 0x00, '7', 0x03, 0x0D}},
      {"run of no characters", {0x00, '=', 0x00, 0x00, '0', '-', 0x02, 0x0D}},
      {"coloured run of no characters", {0x1B, 0x1F, 'x', 0x00, 0x00, '0', 0x07, '-', 0x02, 0x0D}},
      {"run line without runs", {0x00, 0x0D}},
      {"coloured run line without runs", {0x1B, 0x0D}},
      // Without a margin a run line that shows as plain text is dumped as that text.
      {"run of backslashes with no margin", {0x00, '\\', 0x05, 0x0D}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = WithMiddleLineStored(c.stored, c.margin);
    EXPECT_EQ(builder::ValidateImage(image.data()).size(), 0u) << c.name << ": the image is valid";
    std::string dump = builder::DumpImage(image.data());
    builder_test::BuildResult again = Build(dump);
    if (!again.ok) {
      ADD_FAILURE() << c.name << ":\n" << again.Messages() << Body(dump);
      continue;
    }
    EXPECT_EQ(Body(builder::DumpImage(again.image.data())), Body(dump)) << c.name;
    const IssueBlocks before = BlocksOf(image.data()), after = BlocksOf(again.image.data());
    ASSERT_EQ(LineCountN(after), LineCountN(before)) << c.name;
    for (int n = 1; n <= LineCountN(before); ++n) {
      bool runsBefore, runsAfter;
      std::string text = builder_test::AsString(GetLineText(before, n, true, runsBefore));
      EXPECT_EQ(builder_test::AsString(GetLineText(after, n, true, runsAfter)), text) << c.name << ", line " << n;
      // An empty line is the same whichever form it has.
      if (!text.empty()) {
        EXPECT_EQ(runsAfter, runsBefore) << c.name << ", line " << n;
      }
    }
  }
}

}  // namespace
