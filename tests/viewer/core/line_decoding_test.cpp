/*
 * Checks how a stored line's bytes become text. GetLineText runs over whole lines in an
 * IssueFixture, ReadRun over single runs in a bare block, and ScanLine mainly over lines at the
 * very end of a block, where no 0Dh stops them. A line's first byte can select the run-length or
 * the literal form; otherwise it is ordinary text. LinkPrefixLength, tested last, works on text
 * alone and needs no image.
 */
#include "viewer/core/line_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/core/issue_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Goes by Length and not by a terminator, so zero bytes and control characters are compared too.
std::string AsString(const ShortString& s) { return std::string(s.Chars, s.Chars + s.Length); }

Bytes Stored(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0x0D);
  return b;
}

// One stored line and what it decodes to. The two texts differ only where the line holds attribute
// codes (03h to 06h, 10h, 11h), which one mode drops and the other keeps.
struct DecodeCase {
  const char* name;
  bool dictionary;
  Bytes stored;  // the line's bytes up to and including its 0Dh
  std::string dropped;  // GetLineText with keep codes false
  std::string kept;     // ... and true
  bool runLength;
};

const std::string kTen = std::string(10, '\xC4');

// In run-length lines a value that cannot stand as itself, such as 0Dh, is written as 00h 00h and
// a digit: '0' to '5' mean 0, 9, 10, 13, 26 and 27. Runs after 1Bh are attribute, character,
// count; after 00h they have no attribute. So 1Fh C4h 00h 00h '2' gives ten C4h characters, and
// 07h 00h 00h '3' 05h gives character 13 five times, shown as five blanks because it is below 20h.
std::vector<DecodeCase> DecodeCases() {
  // Some literals are split because a hex escape takes every hex digit that follows: "\x03a" would
  // be the single character 3Ah.
  return {
      {"empty line", true, {0x0D}, "", "", false},
      {"plain text", true, Stored("Hello"), "Hello", "Hello", false},
      {"tab is eight blanks anywhere", true, Stored("ab\tc"), "ab        c", "ab        c", false},
      {"highlight codes", true, {0x06, 'H', 'e', 'l', 'l', 'o', 0x05, 0x0D}, "Hello", "\x06Hello\x05", false},
      {"every attribute code", true, {0x03, 'a', 0x04, 0x10, 'b', 0x11, 0x06, 0x05, 0x0D}, "ab",
       "\x03" "a\x04\x10" "b\x11\x06\x05", false},
      {"form feed kept", true, Stored("a\x0C" "b"), "a\x0C" "b", "a\x0C" "b", false},
      {"page-break mark kept", true, Stored("~"), "~", "~", false},
      {"dictionary code expands", true, {'A', 132, 'B', 0x0D}, "A the B", "A the B", false},
      {"dictionary off: bytes 127..254 are characters", false, {'A', 132, 0x0D}, "A\x84", "A\x84", false},
      {"literal line: codes are characters", true, {0x01, 0xC4, 132, 0x0D}, "\xC4\x84", "\xC4\x84", false},
      {"dictionary off: 01h is a character", false, {0x01, 0xC4, 0x0D}, "\x01\xC4", "\x01\xC4", false},
      {"byte 255 is always a character", true, {'x', 0xFF, 0x0D}, "x\xFF", "x\xFF", false},
      {"screen-only marker stays", true, Stored("-C-only on screen"), "-C-only on screen", "-C-only on screen",
       false},
      {"1Bh runs with an escaped character", true,
       {0x1B, 0x1F, 0xC4, 0x00, 0x00, '2', 0x07, 0x00, 0x00, '3', 0x05, 0x0D}, kTen + "     ", kTen + "     ",
       true},
      {"00h runs", true, {0x00, '=', 0x05, '-', 0x02, 0x0D}, "=====--", "=====--", true},
      {"run characters below 20h become blanks", true, {0x00, 0x01, 0x03, 0x0D}, "   ", "   ", true},
      {"escaped count 27", true, {0x00, '*', 0x00, 0x00, '5', 0x0D}, std::string(27, '*'),
       std::string(27, '*'), true},
      {"escape with an unknown digit is 0", true, {0x00, '*', 0x00, 0x00, '9', 'x', 0x01, 0x0D}, "x", "x", true},
      {"run-length line with no runs", true, {0x1B, 0x0D}, "", "", true},
  };
}

TEST(GetLineText, DecodesEveryByteMeaning) {
  for (const DecodeCase& c : DecodeCases()) {
    IssueFixture f(c.dictionary);
    int n = f.AddLine(c.stored);
    // Starts as the opposite of the expected value, so a call that never sets the flag fails.
    bool runLength = !c.runLength;
    EXPECT_EQ(AsString(GetLineText(f.Blocks(), n, false, runLength)), c.dropped) << c.name;
    EXPECT_EQ(runLength, c.runLength) << c.name;
    EXPECT_EQ(AsString(GetLineText(f.Blocks(), n, true)), c.kept) << c.name;
  }
}

TEST(GetLineText, CutsAt255Characters) {
  IssueFixture f;
  // 40 tabs of eight blanks would make 320 characters.
  int tabs = f.AddLine(Stored(std::string(40, '\t')));
  Bytes codes(100, 127);  // " will " a hundred times
  codes.push_back(0x0D);
  int dictionary = f.AddLine(codes);
  // The cut can fall inside a run: 200 of the first leave room for 55 of the second.
  int runs = f.AddLine({0x00, 'a', 200, 'b', 200, 0x0D});
  EXPECT_EQ(GetLineText(f.Blocks(), tabs, false).Length, 255);
  ShortString text = GetLineText(f.Blocks(), dictionary, false);
  EXPECT_EQ(text.Length, 255);
  EXPECT_EQ(AsString(text).substr(0, 12), " will  will ");
  EXPECT_EQ(AsString(GetLineText(f.Blocks(), runs, false)), std::string(200, 'a') + std::string(55, 'b'));
}

TEST(GetLineText, ReadsLinesTAndTPlusOneFromTheirBlocks) {
  IssueFixture f;
  f.AddText("first");
  int t = f.AddText("end of block one");
  f.StartSecondBlock();
  int next = f.AddText("start of block two");
  int last = f.AddText("");
  EXPECT_EQ(AsString(GetLineText(f.Blocks(), t, false)), "end of block one");
  EXPECT_EQ(AsString(GetLineText(f.Blocks(), next, false)), "start of block two");
  EXPECT_EQ(AsString(GetLineText(f.Blocks(), last, false)), "");
  // Set beforehand to show that a call for a line outside the issue clears the flag.
  bool runLength = true;
  EXPECT_EQ(GetLineText(f.Blocks(), last + 1, true, runLength).Length, 0) << "N + 1 is no line";
  EXPECT_FALSE(runLength);
  EXPECT_EQ(GetLineText(f.Blocks(), 60000, true).Length, 0);
}

// ReadRun returns the number of bytes it used and moves position by the same amount. The blocks
// here start at the run itself, since the line's first byte is passed separately as the kind. In
// the second case each of the three values is an escape of three bytes, hence 9.
TEST(ReadRun, ReadsOneRunAndCountsItsBytes) {
  struct Case {
    Bytes bytes;
    uint8_t kind;
    RunState expected;
    int consumed;
  } cases[] = {
      {{0x1F, 0xC4, 0x50, 0x0D}, 0x1B, {0x1F, 0xC4, 80}, 3},
      {{0x00, 0x00, '4', 0x00, 0x00, '3', 0x00, 0x00, '1', 0x0D}, 0x1B, {26, 13, 9}, 9},
      {{'#', 0x07, 0x0D}, 0x00, {0x4E, '#', 7}, 2},  // 00h lines take the normal attribute
      {{0x00, 0x00, '0', 0x00, 0x00, '2', 0x0D}, 0x00, {0x4E, 0, 10}, 6},
  };
  for (const Case& c : cases) {
    uint8_t block[kTextBlockSize] = {};
    std::memcpy(block, c.bytes.data(), c.bytes.size());
    uint16_t position = 0;
    RunState run;
    EXPECT_EQ(ReadRun(block, position, c.kind, 0x4E, run), c.consumed);
    EXPECT_EQ(position, c.consumed);
    EXPECT_EQ(run.Attr, c.expected.Attr);
    EXPECT_EQ(run.Char, c.expected.Char);
    EXPECT_EQ(run.Count, c.expected.Count);
  }
}

TEST(ReadRun, LeavesTheRunAloneAtTheEndOfTheLine) {
  uint8_t block[kTextBlockSize] = {0x0D};
  uint16_t position = 0;
  // Values no default would give, so any write to the run shows.
  RunState run{0x12, 'z', 9};
  EXPECT_EQ(ReadRun(block, position, 0x1B, 0x07, run), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(run.Attr, 0x12);
  EXPECT_EQ(run.Char, 'z');
  EXPECT_EQ(run.Count, 9);
}

// A 0Dh inside a run still ends the line. ReadRun must stop on it without using it up, or the
// caller would read on into the next line, and the count of 0 keeps the partial run from producing
// text.
TEST(ReadRun, StopsAtTheEndOfARunCutShort) {
  struct Case {
    Bytes bytes;
    int consumed;
  } cases[] = {
      {{0x1F, 0x0D}, 1},
      {{0x1F, 0xC4, 0x0D}, 2},
      {{0x00, 0x00, 0x0D}, 2},  // an escape whose digit would be the 0Dh
      {{0x1F, 0x00, 0x00, 0x0D}, 3},
  };
  for (const Case& c : cases) {
    uint8_t block[kTextBlockSize] = {};
    std::memcpy(block, c.bytes.data(), c.bytes.size());
    uint16_t position = 0;
    RunState run;
    bool complete = true;
    EXPECT_EQ(ReadRun(block, position, 0x1B, 0x07, run, complete), c.consumed);
    EXPECT_FALSE(complete);
    EXPECT_EQ(run.Count, 0);
    EXPECT_EQ(block[position], 0x0D);
  }
}

TEST(ScanLine, NeverReadsPastTheEndOfItsBlock) {
  // Every line sits at the very end of an exactly sized block without its
  // 0Dh; under the address sanitizer a read past the block is a failure.
  struct Case {
    const char* name;
    Bytes tail;
    std::string text;
    bool runLength;
  } cases[] = {
      {"text", {'A', 'B'}, "AB", false},
      {"literal", {0x01, 'A'}, "A", false},
      {"runs cut short", {0x1B, 0x1F, 0xC4, 0x00}, "", true},
      {"escape cut by the block end", {0x00, '=', 0x00, 0x00}, "", true},
      {"one escape byte", {0x00, '=', 0x00}, "", true},
  };
  for (const Case& c : cases) {
    // The 0Dh fill lies only before the tail, so a scan that starts at offset can be stopped by
    // nothing but the block's size.
    std::vector<uint8_t> block(kTextBlockSize, 0x0D);
    int offset = kTextBlockSize - static_cast<int>(c.tail.size());
    std::copy(c.tail.begin(), c.tail.end(), block.begin() + offset);
    ShortString text;
    LineScan scan = ScanLine(block.data(), offset, true, true, &text);
    EXPECT_FALSE(scan.Terminated) << c.name;
    EXPECT_EQ(scan.EndOffset, kTextBlockSize) << c.name;
    EXPECT_EQ(AsString(text), c.text) << c.name;
    EXPECT_EQ(scan.Form == LineForm::RunLength, c.runLength) << c.name;
  }
  std::vector<uint8_t> block(kTextBlockSize, 'x');
  EXPECT_FALSE(ScanLine(block.data(), kTextBlockSize, true, true, nullptr).Terminated)
      << "an offset outside the block reads nothing";
}

TEST(ScanLine, ReportsTheFullLengthAndTheEnd) {
  IssueFixture f;
  int n = f.AddLine(Stored(std::string(30, '\t')));
  LineStart start;
  ASSERT_TRUE(LocateLine(f.Blocks(), n, start));
  LineScan scan = ScanLine(start.Block, start.Offset, true, false, nullptr);
  EXPECT_TRUE(scan.Terminated);
  // EndOffset is the position of the 0Dh itself, counted in stored bytes, while FullLength counts
  // expanded characters: 30 tabs make 240.
  EXPECT_EQ(scan.EndOffset, 30);
  EXPECT_EQ(scan.FullLength, 240);
}

// The marker must open the text with a capital X, and its length runs to the first ']' from the
// fourth character on. Without one there the result is the text's length plus 1, so "[X" gives 3
// and "[X]" gives 4.
TEST(LinkPrefixLength, MarkerLengths) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"[X:DEMO.EXE]rest", 12}, {"no marker", 0},  {"[x:demo]", 0}, {" [X:DEMO]", 0},
      {"[X", 3},                {"[X]", 4},         {"[X:]]", 4},    {"[X:A]b]", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkPrefixLength(Str(c.text)), c.length) << c.text;
  // At 255 characters the length plus 1 would be 256, so the result stays at 255.
  std::string unclosed = "[X" + std::string(253, 'a');
  EXPECT_EQ(LinkPrefixLength(Str(unclosed.c_str())), 255);
}

}  // namespace
