/*
 * Damages a valid image in one place at a time and checks that the validator reports it in words
 * that name the broken rule. ValidImage builds the starting image from kSource, a case changes its
 * bytes through Image, and Problems validates the result and joins the messages into one text. The
 * offsets used by the cases depend on kSource and on how the builder stores its three lines, so a
 * change to that source can make a case hit another byte. The last test goes the other way and
 * traces a problem back to its source line.
 */
#include "tools/issue-builder/image_validator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/tools/issue-builder/builder_test_support.h"

namespace {

using builder_test::Build;

// A small valid issue: two sections, a run line, a link, three lines in all
// of the first block.
const char* const kSource =
    ".title Valid\n.menu-header Header\n.info Info\n"
    ".section One\n[X:PLASMA]run it\n.runs = 5 - 3\n"
    ".section Two\nlast line\n";

// Gives the cases writable access to a copy of a built image: the index block comes first, then
// the first and the second text block. The pointers lead into the vector, so they hold only while
// it keeps its size.
struct Image {
  std::vector<uint8_t> bytes;
  uint8_t* index() { return bytes.data(); }
  uint8_t* text1() { return bytes.data() + kIndexBlockSize; }
  uint8_t* text2() { return bytes.data() + kIndexBlockSize + kTextBlockSize; }
  // Words are stored with the low byte first: 16801 is 41A1h and becomes A1h, 41h. The offset
  // counts from the start of the index block.
  void Word(int offset, uint16_t v) {
    bytes[offset] = static_cast<uint8_t>(v);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
  }
  int Offset(int line) { return bytes[kLineTableOffset + 2 * (line - 1)] | bytes[kLineTableOffset + 2 * (line - 1) + 1] << 8; }
};

Image ValidImage() {
  builder_test::BuildResult r = Build(kSource);
  // A function that returns a value cannot use ASSERT_TRUE, so a failed build is reported here and
  // the caller goes on with whatever image came out.
  EXPECT_TRUE(r.ok) << r.Messages();
  return Image{r.image};
}

// Returns the messages one per line, or an empty string when the validator finds nothing.
std::string Problems(const std::vector<uint8_t>& image) {
  std::string all;
  for (const builder::Diagnostic& d :
       builder::DescribeImageProblems(builder::ValidateImage(image.data()), "issue.img", image.data()))
    all += builder::FormatDiagnostic(d) + "\n";
  return all;
}

TEST(ValidateImage, AcceptsWhatTheBuilderMakes) {
  Image image = ValidImage();
  EXPECT_EQ(Problems(image.bytes), "");
}

// One broken image per rule, each with the message that names it.
TEST(ValidateImage, NamesEveryBrokenRule) {
  struct Case {
    const char* name;
    std::function<void(Image&)> breakIt;
    const char* message;
  } cases[] = {
      {"block count", [](Image& i) { i.index()[kBlockCountOffset] = 3; }, "block count is 3"},
      {"colour scheme", [](Image& i) { i.index()[kColourSchemeOffset] = 19; }, "colour scheme is 19"},
      {"left margin", [](Image& i) { i.index()[kLeftMarginOffset] = 81; }, "left margin is 81"},
      {"output options", [](Image& i) { i.index()[kOutputOptionsOffset] = 4; }, "output options are 4"},
      {"reserved bytes", [](Image& i) { i.index()[kReservedOffset + 13] = 1; }, "reserved bytes"},
      {"title length", [](Image& i) { i.index()[kTitleOffset] = 31; }, "issue title has the length 31"},
      {"title fill", [](Image& i) { i.index()[kTitleOffset + 30] = 0; }, "unused bytes of the issue title"},
      {"menu header count", [](Image& i) { i.index()[kMenuHeaderCountOffset] = 4; }, "menu header count is 4"},
      {"menu header slot", [](Image& i) { i.index()[kMenuHeaderOffset + 41] = 0; },
       "unused slot of menu header line 2"},
      {"menu entry count", [](Image& i) { i.index()[kMenuEntryCountOffset] = 57; }, "menu entry count is 57"},
      {"menu title length", [](Image& i) { i.index()[kMenuEntryOffset + 41] = 41; },
       "menu title 2: menu title has the length 41"},
      {"info line count", [](Image& i) { i.index()[kInfoLineCountOffset] = 11; }, "info line count is 11"},
      {"info line length", [](Image& i) { i.index()[kInfoLineOffset] = 59; }, "info line has the length 59"},
      {"section count", [](Image& i) { i.index()[kSectionCountOffset] = 141; }, "section count is 141"},
      {"sections and menu differ", [](Image& i) { i.index()[kSectionCountOffset] = 1; },
       "section count 1 differs from the menu entry count 2"},
      {"section start 0", [](Image& i) { i.Word(kSectionTableOffset, 0); }, "section 1: the section starts at line 0"},
      {"section start past N", [](Image& i) { i.Word(kSectionTableOffset + 2, 4); }, "outside the lines 1 to 3"},
      {"sections not ascending", [](Image& i) { i.Word(kSectionTableOffset + 2, 1); }, "not after the section"},
      {"section slot", [](Image& i) { i.Word(kSectionTableOffset + 4, 0); }, "unused section table slots"},
      {"block end entry 2", [](Image& i) { i.Word(kBlockEndOffset + 2, 2); }, "second entry is 2"},
      {"block end entry 5", [](Image& i) { i.Word(kBlockEndOffset + 8, 1); }, "entry 5 of the block end table"},
      {"T after N", [](Image& i) { i.Word(kBlockEndOffset, 4); }, "ends at line 4, after the last line 3"},
      {"too many lines", [](Image& i) { i.Word(kLineCountOffset, 16801); }, "line table holds 16800"},
      {"line table slot", [](Image& i) { i.Word(kLineTableOffset + 6, 0); }, "unused line table slots"},
      {"line 1 not at 0", [](Image& i) { i.Word(kLineTableOffset, 1); }, "line 1 (first text block, offset 1)"},
      {"line after a gap", [](Image& i) { i.Word(kLineTableOffset + 4, static_cast<uint16_t>(i.Offset(3) + 1)); },
       "right after the line before it"},
      {"offset outside the block", [](Image& i) { i.Word(kLineTableOffset, 65000); }, "offset 65000"},
      {"no end byte", [](Image& i) { std::memset(i.text1() + i.Offset(3), 'x', kTextBlockSize - i.Offset(3)); },
       "no end byte 0Dh"},
      {"decoded too long", [](Image& i) { i.text1()[i.Offset(2) + 2] = 254; }, "257 characters long"},
      {"run cut short", [](Image& i) { i.text1()[i.Offset(3) - 2] = 0x0D; }, "cut short"},
      {"bare run value", [](Image& i) { i.text1()[i.Offset(2) + 2] = 9; }, "run value 09h is stored bare"},
      {"link not closed", [](Image& i) { i.text1()[9] = 'x'; }, "no closing"},
      {"literal mark before a run-length kind",
       [](Image& i) {
         // Two bytes are overwritten and none inserted, so the line keeps its length and the
         // offsets in the line table still agree with the text.
         i.text1()[i.Offset(3)] = 0x01;
         i.text1()[i.Offset(3) + 1] = 0x1B;
       },
       "literal mark is followed by 1Bh"},
      {"block not padded", [](Image& i) { i.text1()[kTextBlockSize - 1] = 0; }, "first text block: the block is not padded"},
      {"second block not padded", [](Image& i) { i.text2()[0] = 'x'; }, "second text block"},
      {"T not the last line that fits",
       [](Image& i) {
         int offset = i.Offset(3);
         int size = static_cast<int>(
             static_cast<const uint8_t*>(std::memchr(i.text1() + offset, 0x0D, 64)) - (i.text1() + offset) + 1);
         std::memcpy(i.text2(), i.text1() + offset, size);
         std::memset(i.text1() + offset, 0x20, size);
         i.Word(kLineTableOffset + 4, 0);
         i.Word(kBlockEndOffset, 2);
       },
       "line 3 (second text block, offset 0): the line still fits into the first text block"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh image, so no damage carries over into the next.
    Image image = ValidImage();
    c.breakIt(image);
    std::string problems = Problems(image.bytes);
    // Looks for the message anywhere in the text, since one changed byte may break further rules
    // as well.
    EXPECT_NE(problems.find(c.message), std::string::npos) << c.name << ": expected \"" << c.message << "\", got\n"
                                                           << problems;
    EXPECT_EQ(problems.rfind("issue.img: ", 0), 0u) << c.name << ": messages name the image";
  }
}

TEST(ValidateImage, NamesTheSourceLineOfAProblem) {
  builder_test::BuildResult r = Build(kSource, "issue.src");
  ASSERT_TRUE(r.ok);
  Image image{r.image};
  // The count of the first run becomes 9, as in the bare run value case. The run line is the
  // second text line but the sixth line of kSource, after three header lines, a section line and
  // the link.
  image.text1()[image.Offset(2) + 2] = 9;
  builder::Diagnostics d = builder::DescribeSourceProblems(builder::ValidateImage(image.bytes.data()), r.issue);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(builder::FormatDiagnostic(d[0]).rfind("issue.src:6: ", 0), 0u) << builder::FormatDiagnostic(d[0]);
}

}  // namespace
