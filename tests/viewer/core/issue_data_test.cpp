/*
 * Checks the readers of an issue image against bytes placed by hand. The tests write raw values
 * into an IssueFixture, take its blocks and compare what the accessors return; the header test
 * uses largely literal offsets, so a shifted layout shows up as a failure. Every test builds its
 * own image, so none depends on another having run.
 */
#include "viewer/core/issue_data.h"

#include <gtest/gtest.h>

#include "tests/viewer/core/issue_fixture.h"

namespace {

// Stores text the way the image holds strings: a length byte at offset, the characters from offset
// + 1 and no terminator. "Intro" at 160 puts 5 there and fills 161 to 165.
template <int C>
void PutString(IssueFixture& f, int offset, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  f.Index(offset) = static_cast<uint8_t>(n);
  std::memcpy(&f.Index(offset + 1), text, n);
}

TEST(IssueData, HeaderFieldsReadTheirOffsets) {
  IssueFixture f;
  f.Index(kLeftMarginOffset) = 8;
  f.Index(kColourSchemeOffset) = 5;
  PutString<30>(f, 3, "Graphics issue");
  f.Index(34) = 2;
  PutString<40>(f, 35, "first header");
  PutString<40>(f, 76, "second header");
  f.Index(158) = 37;
  f.Index(159) = 2;
  PutString<40>(f, 160, "Intro");
  PutString<40>(f, 201, "Plasma");
  f.Index(36072) = 2;
  f.Word(36073, 1);
  f.Word(36075, 40);
  f.Index(36354) = 1;
  // Info lines take 59 bytes each, so this is the second. InfoLine returns it although the count
  // above is 1: the reader goes by the number it is given.
  PutString<58>(f, 36355 + 59, "second info");
  f.Index(36945) = 2;

  const IssueBlocks issue = f.Blocks();
  EXPECT_EQ(LeftMargin(issue), 8);
  EXPECT_EQ(ColourSchemeByte(issue), 5);
  EXPECT_TRUE(EqualText(IssueTitle(issue), "Graphics issue"));
  EXPECT_EQ(MenuHeaderCount(issue), 2);
  EXPECT_TRUE(EqualText(MenuHeaderLine(issue, 1), "first header"));
  EXPECT_TRUE(EqualText(MenuHeaderLine(issue, 2), "second header"));
  EXPECT_EQ(MenuStyle(issue), 37);
  EXPECT_EQ(MenuEntryCount(issue), 2);
  EXPECT_TRUE(EqualText(MenuTitle(issue, 2), "Plasma"));
  EXPECT_EQ(SectionCount(issue), 2);
  EXPECT_EQ(SectionStart(issue, 1), 1);
  EXPECT_EQ(SectionStart(issue, 2), 40);
  EXPECT_EQ(InfoLineCount(issue), 1);
  EXPECT_TRUE(EqualText(InfoLine(issue, 2), "second info"));
  EXPECT_EQ(OutputOptions(issue), 2);
  // Not set in this test: the fixture's constructor turns the dictionary on by default.
  EXPECT_EQ(DictionaryFlag(issue), 1);
}

TEST(IssueData, WritableFieldsChangeTheImageInMemory) {
  IssueFixture f;
  PutString<40>(f, 160 + 41, "Menu");
  ColourSchemeByte(f.Image()) = 12;
  MenuStyle(f.Image()) = 1;
  // The length byte has to grow with the characters: 4 for "Menu" and two blanks give 6.
  AppendText(MenuTitle(f.Image(), 2), "  ");
  EXPECT_EQ(f.Index(kColourSchemeOffset), 12);
  EXPECT_EQ(f.Index(kMenuStyleOffset), 1);
  EXPECT_EQ(f.Index(160 + 41), 6);
  EXPECT_TRUE(EqualText(MenuTitle(f.Blocks(), 2), "Menu  "));
}

TEST(IssueData, StringCopiesNeverExceedTheirCapacity) {
  IssueFixture f;
  f.Index(kTitleOffset) = 200;  // damaged length bytes
  f.Index(kMenuEntryOffset) = 90;
  EXPECT_EQ(IssueTitle(f.Blocks()).Length, kTitleCapacity);
  EXPECT_EQ(MenuTitle(f.Blocks(), 1).Length, kMenuTextCapacity);
}

TEST(IssueData, LinesAreFoundInTheBlockOfTheirNumber) {
  IssueFixture f;
  f.AddText("one");
  int t = f.AddText("last of the first block");
  f.StartSecondBlock();
  int next = f.AddText("first of the second");
  const IssueBlocks issue = f.Blocks();
  EXPECT_EQ(BlockEnd1(issue), t);
  EXPECT_EQ(LineCountN(issue), next);
  EXPECT_EQ(SelectBlock(issue, t), f.Block(1));
  EXPECT_EQ(SelectBlock(issue, next), f.Block(2));
  // Table offsets count from the start of the line's own block, so they begin again at 0 in the
  // second.
  EXPECT_EQ(LineOffset(issue, next), 0);
  LineStart start;
  ASSERT_TRUE(LocateLine(issue, t, start));
  EXPECT_EQ(start.Block, f.Block(1));
  // "one" and its 0Dh fill bytes 0 to 3.
  EXPECT_EQ(start.Offset, 4);
  EXPECT_FALSE(LocateLine(issue, next + 1, start));
  EXPECT_FALSE(LocateLine(issue, 0, start));
}

// The builder hands the readers its image as one run of bytes.
TEST(IssueData, AnImageHeldAsBytesReadsAsTheThreeBlocks) {
  std::vector<uint8_t> bytes(kIssueImageSize, 0);
  bytes[kLineCountOffset] = 7;
  bytes[kIndexBlockSize] = 'a';
  bytes[kIndexBlockSize + kTextBlockSize] = 'b';
  const IssueBlocks issue = BlocksOf(bytes.data());
  EXPECT_EQ(LineCountN(issue), 7);
  EXPECT_EQ(issue.Text1[0], 'a');
  EXPECT_EQ(issue.Text2[0], 'b');
}

TEST(IssueData, DictionaryHoldsTheTableInCodeOrder) {
  struct Case {
    uint8_t code;
    const char* entry;
  } cases[] = {{127, " will "}, {131, ", and "}, {132, " the "}, {138, ".  Th"}, {152, " to "},
               {153, "    "},   {175, ".  "},   {177, "   "},   {213, "s "},    {237, "  "},
               {238, ", "},     {253, "to"},    {254, "us"}};
  for (const Case& c : cases) EXPECT_TRUE(EqualText(DictionaryEntry(c.code), c.entry)) << int(c.code);
  // Starting from the capacity puts a bound on the first entry too.
  int previous = kDictionaryEntryCapacity;
  for (int code = kFirstDictionaryCode; code <= kLastDictionaryCode; ++code) {
    const DictionaryString& e = DictionaryEntry(static_cast<uint8_t>(code));
    EXPECT_GE(e.Length, 2) << code;
    EXPECT_LE(e.Length, previous) << "entries are grouped longest first, code " << code;
    for (int i = e.Length; i < kDictionaryEntryCapacity; ++i) EXPECT_EQ(e.Chars[i], 0);
    previous = e.Length;
  }
  // The codes on either side of the range, 127 to 254.
  EXPECT_FALSE(IsDictionaryCode(126));
  EXPECT_FALSE(IsDictionaryCode(255));
}

}  // namespace
