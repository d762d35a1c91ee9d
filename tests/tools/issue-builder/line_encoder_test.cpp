/*
 * Checks that a source line turned into stored bytes reads back through the viewer's own decoder
 * as the same text. Encode runs the builder's encoder and fails the test on a refusal; Decode
 * hands the result to ScanLine, which also reports the stored form. The tests go from the
 * dictionary parse alone to the choice of form, the refusals and the escaping of run values, and
 * end with random lines. Nothing is shared between tests.
 */
#include "tools/issue-builder/line_encoder.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/tools/issue-builder/builder_test_support.h"
#include "viewer/core/line_decoding.h"

namespace {

using builder::Bytes;

// Works by iterators over the whole string, so a 00h inside the text is kept.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The text the viewer reads back from stored bytes (codes kept).
std::string Decode(const Bytes& stored, bool dictionary, LineForm* form = nullptr) {
  // The filler is blanks and holds no 0Dh, so the end that ScanLine finds must come from the
  // stored bytes. A 0Dh too early in them would give a smaller EndOffset and fail the size check.
  std::vector<uint8_t> block(kTextBlockSize, 0x20);
  std::copy(stored.begin(), stored.end(), block.begin());
  ShortString text;
  LineScan scan = ScanLine(block.data(), 0, dictionary, true, &text);
  EXPECT_TRUE(scan.Terminated);
  EXPECT_EQ(scan.EndOffset + 1u, stored.size()) << "exactly one 0Dh, at the end";
  if (form) *form = scan.Form;
  return builder_test::AsString(text);
}

// A refusal is recorded with its message but does not stop the test; the caller then decodes
// whatever is in stored.
Bytes Encode(const Bytes& text, bool dictionary, uint8_t margin) {
  builder::SourceLine line;
  line.text = text;
  Bytes stored;
  std::string error;
  EXPECT_TRUE(builder::EncodeLine(line, dictionary, margin, stored, error)) << error;
  return stored;
}

TEST(OptimalDictionaryParse, FindsFewerBytesThanTheLongestMatchFirst) {
  // Longest first takes "s " and leaves "of" as two bytes: three in all.
  // The best is "s" and " of": two.
  EXPECT_EQ(builder::OptimalDictionaryParse(B("s of")), (Bytes{'s', 198}));
  // The five characters are one dictionary entry, so one byte is left; in "xyz" nothing matches
  // and the text comes back unchanged.
  EXPECT_EQ(builder::OptimalDictionaryParse(B(" the ")), (Bytes{132}));
  EXPECT_EQ(builder::OptimalDictionaryParse(B("xyz")), B("xyz"));
}

// The same words stand inside and behind the marker: inside they must stay byte for byte, behind
// it they must still shrink.
TEST(OptimalDictionaryParse, LeavesAProgramLinkMarkerAlone) {
  Bytes parsed = builder::OptimalDictionaryParse(B("[X:is the]is the"));
  Bytes marker = B("[X:is the]");
  // Must come first and be fatal, since std::equal would read past the end of a shorter result.
  ASSERT_GE(parsed.size(), marker.size());
  EXPECT_TRUE(std::equal(marker.begin(), marker.end(), parsed.begin()));
  EXPECT_LT(parsed.size(), B("[X:is the]is the").size());
}

TEST(EncodeLine, ChoosesTheStoredFormPerLine) {
  struct Case {
    const char* name;
    Bytes text;
    bool dictionary;
    uint8_t margin;
    LineForm form;
    // The 0Dh counts as one byte and the literal mark as another: 80 rule glyphs stored literally
    // take 80 + 1 + 1 = 82, and 64 plain characters stored as ordinary text take 65.
    size_t size;  // stored bytes with the 0Dh; 0: not checked
  } cases[] = {
      {"empty line", {}, true, 8, LineForm::Ordinary, 1},
      {"prose uses the dictionary", B("This is the end"), true, 8, LineForm::Ordinary, 0},
      {"without a margin a rule of 80 becomes runs", Bytes(80, 0xC4), true, 0, LineForm::RunLength, 4},
      {"a rule of plain characters too", Bytes(80, '='), true, 0, LineForm::RunLength, 4},
      {"with a margin a rule stays where text starts", Bytes(80, 0xC4), true, 8, LineForm::Literal, 82},
      {"a plain rule too", Bytes(64, '='), true, 1, LineForm::Ordinary, 65},
      {"a rule past the screen's edge keeps text", Bytes(81, '='), true, 0, LineForm::Ordinary, 82},
      {"a short rule stays text", B("=="), true, 0, LineForm::Ordinary, 3},
      {"box drawing is literal", B("\xB3 abc \xB3"), true, 8, LineForm::Literal, 9},
      {"box drawing without dictionary is ordinary", B("\xB3 abc \xB3"), false, 8, LineForm::Ordinary, 8},
      {"dictionary off stores text as it is", B(" the "), false, 8, LineForm::Ordinary, 6},
      {"a leading 01h needs the literal mark", B("\x01 hi"), true, 8, LineForm::Literal, 6},
      {"screen-only lines are never runs", B("-C-" + std::string(70, '=')), true, 0, LineForm::Ordinary, 0},
      {"page-break marks keep text", B(std::string(40, '=') + "~"), true, 0, LineForm::Ordinary, 0},
      {"a rule with a tab keeps text", B("\t" + std::string(40, '=')), true, 0, LineForm::Ordinary, 0},
  };
  for (const Case& c : cases) {
    Bytes stored = Encode(c.text, c.dictionary, c.margin);
    LineForm form;
    std::string decoded = Decode(stored, c.dictionary, &form);
    std::string expected(c.text.begin(), c.text.end());
    // The viewer reads a tab back as eight blanks. One replacement is enough because no case holds
    // more than one tab.
    size_t tab = expected.find('\t');
    if (tab != std::string::npos) expected.replace(tab, 1, std::string(8, ' '));
    EXPECT_EQ(decoded, expected) << c.name;
    EXPECT_EQ(form, c.form) << c.name;
    if (c.size) {
      EXPECT_EQ(stored.size(), c.size) << c.name;
    }
  }
}

TEST(EncodeLine, RefusesWhatCannotBeStored) {
  builder::SourceLine line;
  Bytes stored;
  std::string error;
  // A leading 1Bh or 00h makes a run-length line, and behind the literal
  // mark the screen would still take it for one.
  for (bool dictionary : {false, true}) {
    // The literals are split after the hex escape, which would otherwise take in the letters abc
    // as further hex digits.
    for (const char* text : {"\x1B" "abc", "\x00" "abc"}) {
      // The length is given because the second text begins with 00h, where a plain C string would
      // end.
      line.text = B(std::string(text, 4));
      EXPECT_FALSE(builder::EncodeLine(line, dictionary, 8, stored, error)) << text << " " << dictionary;
      EXPECT_NE(error.find("run-length"), std::string::npos) << error;
    }
  }
  // The marker is never closed, so the encoder cannot tell where the program's name ends; the
  // message has to mention the missing bracket.
  line.text = B("[X:PLASMA no end");
  EXPECT_FALSE(builder::EncodeLine(line, true, 8, stored, error));
  EXPECT_NE(error.find("]"), std::string::npos) << error;
}

TEST(RunValues, EscapeTheValuesThatWouldConfuseTheReader) {
  struct Case {
    uint8_t value;
    Bytes stored;
  } cases[] = {{0, {0, 0, '0'}}, {9, {0, 0, '1'}},   {10, {0, 0, '2'}}, {13, {0, 0, '3'}},
               {26, {0, 0, '4'}}, {27, {0, 0, '5'}}, {1, {1}},          {0xC4, {0xC4}}};
  for (const Case& c : cases) {
    Bytes out;
    builder::AppendRunValue(out, c.value);
    EXPECT_EQ(out, c.stored) << int(c.value);
    // Three bytes mean the escaped form, 0, 0 and a digit. The viewer's own function must turn the
    // digit back into the value, for example '3' into 13.
    if (out.size() == 3) {
      EXPECT_EQ(EscapedRunValue(out[2]), c.value);
    }
  }
  // Every count from 1 to 255 reads back, split however is cheapest.
  for (int count = 1; count <= 255; ++count) {
    Bytes stored = builder::EncodeTextAsRuns(Bytes(count, '*'));
    EXPECT_EQ(Decode(stored, true), std::string(count, '*')) << count;
  }
}

TEST(EncodeLine, EveryLineReadsBackAsItsText) {
  // Random lines of words from the dictionary's favourites, rules and
  // glyphs: whatever form the builder picks, the viewer reads the text.
  const char* pieces[] = {" the ", "s of", "ation", "   ", "\xC4\xC4\xC4\xC4", "==", "~", "\t", "\x06",
                          "\x04", "ing", ", and ", "x", "\xFF", "\xB3", "-C-", "[X", "]", "0"};
  // The fixed seed gives the same lines in each run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(1234);
  for (int round = 0; round < 2000; ++round) {
    Bytes text;
    // From 0 to 11 pieces, so empty lines are tried too.
    int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const char* piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
      text.insert(text.end(), piece, piece + std::strlen(piece));
    }
    bool dictionary = random() % 4 != 0;
    uint8_t margin = random() % 2 ? 0 : 8;
    builder::SourceLine line;
    line.text = text;
    Bytes stored;
    std::string error;
    if (!builder::EncodeLine(line, dictionary, margin, stored, error)) continue;  // an unclosed link marker
    std::string expected;
    // A tab becomes eight blanks whatever column it stands in, as the decoder has it.
    for (uint8_t b : text) expected += b == '\t' ? std::string(8, ' ') : std::string(1, static_cast<char>(b));
    ASSERT_EQ(Decode(stored, dictionary), expected) << "round " << round;
  }
}

}  // namespace
