/*
 * Builds whole issues from source text and reads the finished image back, partly through the
 * viewer's accessors and line decoder, partly as raw bytes at the index offsets. One test writes
 * more long lines than the first text block holds and follows them into the second. The other
 * gives the header fields values of their own and looks at the bytes after the used slots, which
 * must hold the fill value.
 */
#include "tools/issue-builder/image_builder.h"

#include <gtest/gtest.h>

#include "tests/tools/issue-builder/builder_test_support.h"
#include "viewer/core/line_decoding.h"

namespace {

using builder_test::AsString;
using builder_test::Build;
using builder_test::WithHeader;

// A literal line of 252 box characters: 254 bytes stored.
std::string BoxLine(char tag) {
  std::string line;
  for (int k = 0; k < 84; ++k) line += "═─│";
  // The cut takes off the last three glyphs by their UTF-8 length, and three tag letters replace
  // them: 249 box characters and 3 letters are 252 again.
  return line.substr(0, line.size() - std::string("═─│").size()) + tag + tag + tag;
}

TEST(BuildImage, FillsTheFirstBlockWithTheLinesThatFit) {
  std::string body;
  for (int i = 0; i < 256; ++i) body += BoxLine(static_cast<char>('a' + i % 26)) + "\n";
  builder_test::BuildResult r = Build(WithHeader(body));
  ASSERT_TRUE(r.ok) << r.Messages();
  const IssueBlocks issue = BlocksOf(r.image.data());
  // 253 lines of 254 bytes fill 64,262 bytes; a 254th would not fit.
  EXPECT_EQ(BlockEnd1(issue), 253);
  EXPECT_EQ(LineCountN(issue), 256);
  EXPECT_EQ(BlockEndEntry(issue, 2), 256);
  for (int i = 3; i <= 7; ++i) EXPECT_EQ(BlockEndEntry(issue, i), 0);
  EXPECT_EQ(LineOffset(issue, 1), 0);
  EXPECT_EQ(LineOffset(issue, 253), 252 * 254);
  EXPECT_EQ(LineOffset(issue, 254), 0);
  EXPECT_EQ(LineOffset(issue, 255), 254);
  EXPECT_EQ(AsString(GetLineText(issue, 253, false)).substr(249), "sss");  // line 253: 'a' + 252 % 26
  EXPECT_EQ(AsString(GetLineText(issue, 254, false)).substr(249), "ttt");
  // Everything behind the last stored line is blank: from byte 64,262 in the first block, from
  // byte 762 in the second.
  for (int i = 253 * 254; i < kTextBlockSize; ++i) ASSERT_EQ(issue.Text1[i], 0x20) << i;
  for (int i = 3 * 254; i < kTextBlockSize; ++i) ASSERT_EQ(issue.Text2[i], 0x20) << i;
}

TEST(BuildImage, WritesTheHeaderAndFillsUnusedBytes) {
  builder_test::BuildResult r = Build(
      ".title Mode 13h\n.margin 6\n.colours 3\n.menu-style 21\n.output save\n.dictionary off\n"
      ".menu-header Head\n.info Info one\n.info Info two\n"
      ".section One\nfirst\n.section Two\nsecond\nthird\n");
  ASSERT_TRUE(r.ok) << r.Messages();
  const IssueBlocks issue = BlocksOf(r.image.data());
  const uint8_t* index = r.image.data();
  EXPECT_EQ(BlockCount(issue), 2);
  EXPECT_EQ(LeftMargin(issue), 6);
  EXPECT_EQ(ColourSchemeByte(issue), 3);
  EXPECT_TRUE(EqualText(IssueTitle(issue), "Mode 13h"));
  // One length byte and the eight characters of the title come first, so this is the first unused
  // byte.
  EXPECT_EQ(index[kTitleOffset + 1 + 8], 'I') << "unused title bytes are I";
  EXPECT_EQ(MenuHeaderCount(issue), 1);
  EXPECT_TRUE(EqualText(MenuHeaderLine(issue, 1), "Head"));
  EXPECT_EQ(index[kMenuHeaderOffset + 41], 'I') << "unused header slots are I";
  EXPECT_EQ(MenuStyle(issue), 21);
  EXPECT_EQ(MenuEntryCount(issue), 2);
  EXPECT_TRUE(EqualText(MenuTitle(issue, 2), "Two"));
  EXPECT_EQ(SectionCount(issue), 2);
  EXPECT_EQ(SectionStart(issue, 1), 1);
  EXPECT_EQ(SectionStart(issue, 2), 2);
  // Two sections take two bytes each, so the third entry starts at byte 4.
  EXPECT_EQ(index[kSectionTableOffset + 4], 'I');
  EXPECT_EQ(DictionaryFlag(issue), 0);
  EXPECT_EQ(InfoLineCount(issue), 2);
  EXPECT_TRUE(EqualText(InfoLine(issue, 2), "Info two"));
  EXPECT_EQ(OutputOptions(issue), 2);
  EXPECT_EQ(index[kLineTableOffset + 2 * 3], 'I') << "unused line table slots are I";
  for (int i = 0; i < kReservedBytes; ++i) EXPECT_EQ(index[kReservedOffset + i], 0);
  EXPECT_EQ(AsString(GetLineText(issue, 3, false)), "third");
}

}  // namespace
