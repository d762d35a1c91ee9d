/*
 * Gives typed access to the raw bytes of an issue, which consists of an index block and two text
 * blocks. Readers take an IssueBlocks, three pointers made by BlocksOf, and return values or
 * copies; the overloads on IssueImage return references, so writing through them changes the
 * image. To reach a line, LocateLine checks its number, picks the text block and looks up the
 * offset. The dictionary at the end holds the character groups for codes in the text.
 */
#include "viewer/core/issue_data.h"

#include <cstring>

namespace {

// Words are stored low byte first: 34h 12h reads as 1234h. Joining single bytes works at odd
// offsets and on a machine of either byte order.
uint16_t Word(const IssueBlocks& issue, int offset) {
  return static_cast<uint16_t>(issue.Index[offset] | (issue.Index[offset + 1] << 8));
}

// A string field is a length byte and C characters: the exact layout of
// FixedString<C>, which has byte alignment.
template <int C>
constexpr bool kStringFieldLayout = sizeof(FixedString<C>) == C + 1 && alignof(FixedString<C>) == 1;

template <int C>
FixedString<C> StringCopy(const IssueBlocks& issue, int offset) {
  static_assert(kStringFieldLayout<C>);
  FixedString<C> s;
  std::memcpy(&s, issue.Index + offset, sizeof s);
  // The length byte may claim more than the field holds; with a capacity of 60, a stored 200
  // becomes 60, so users of the copy stay within Chars.
  if (s.Length > C) s.Length = C;
  return s;
}

// The static_assert is what permits the cast: the type must match the field byte for byte and need
// no alignment. The length byte is seen as stored, without the cut that StringCopy makes.
template <int C>
FixedString<C>& StringInPlace(IssueImage& image, int offset) {
  static_assert(kStringFieldLayout<C>);
  return *reinterpret_cast<FixedString<C>*>(image.Index + offset);
}

// k counts from 1 and each field is one length byte longer than its text: k = 1 is at first, k = 3
// two whole fields further on.
int MenuTextOffset(int first, int k) { return first + (kMenuTextCapacity + 1) * (k - 1); }

}  // namespace

IssueBlocks BlocksOf(const IssueImage& image) { return {image.Index, image.Text1, image.Text2}; }

// For an image in one piece, with the index block, first text block and second text block in that
// order. Only pointers are made, so the image must outlive the result.
IssueBlocks BlocksOf(const uint8_t* image) {
  return {image, image + kIndexBlockSize, image + kIndexBlockSize + kTextBlockSize};
}

uint8_t BlockCount(const IssueBlocks& issue) { return issue.Index[kBlockCountOffset]; }
uint8_t LeftMargin(const IssueBlocks& issue) { return issue.Index[kLeftMarginOffset]; }
uint8_t ColourSchemeByte(const IssueBlocks& issue) { return issue.Index[kColourSchemeOffset]; }

FixedString<kTitleCapacity> IssueTitle(const IssueBlocks& issue) {
  return StringCopy<kTitleCapacity>(issue, kTitleOffset);
}

uint8_t MenuHeaderCount(const IssueBlocks& issue) { return issue.Index[kMenuHeaderCountOffset]; }

FixedString<kMenuTextCapacity> MenuHeaderLine(const IssueBlocks& issue, int k) {
  return StringCopy<kMenuTextCapacity>(issue, MenuTextOffset(kMenuHeaderOffset, k));
}

uint8_t MenuStyle(const IssueBlocks& issue) { return issue.Index[kMenuStyleOffset]; }
uint8_t MenuEntryCount(const IssueBlocks& issue) { return issue.Index[kMenuEntryCountOffset]; }

FixedString<kMenuTextCapacity> MenuTitle(const IssueBlocks& issue, int k) {
  return StringCopy<kMenuTextCapacity>(issue, MenuTextOffset(kMenuEntryOffset, k));
}

// Entries are two-byte words counted from 1, so entry 1 is at the table's start and entry 2 two
// bytes on. LineOffset and SectionStart count the same way.
uint16_t BlockEndEntry(const IssueBlocks& issue, int i) { return Word(issue, kBlockEndOffset + 2 * (i - 1)); }
uint16_t BlockEnd1(const IssueBlocks& issue) { return BlockEndEntry(issue, 1); }
uint16_t LineCountN(const IssueBlocks& issue) { return Word(issue, kLineCountOffset); }
uint16_t LineOffset(const IssueBlocks& issue, int n) { return Word(issue, kLineTableOffset + 2 * (n - 1)); }
uint8_t SectionCount(const IssueBlocks& issue) { return issue.Index[kSectionCountOffset]; }
uint16_t SectionStart(const IssueBlocks& issue, int i) { return Word(issue, kSectionTableOffset + 2 * (i - 1)); }
uint8_t DictionaryFlag(const IssueBlocks& issue) { return issue.Index[kDictionaryFlagOffset]; }
uint8_t InfoLineCount(const IssueBlocks& issue) { return issue.Index[kInfoLineCountOffset]; }

FixedString<kInfoLineCapacity> InfoLine(const IssueBlocks& issue, int i) {
  return StringCopy<kInfoLineCapacity>(issue, kInfoLineOffset + (kInfoLineCapacity + 1) * (i - 1));
}

uint8_t OutputOptions(const IssueBlocks& issue) { return issue.Index[kOutputOptionsOffset]; }

uint8_t& ColourSchemeByte(IssueImage& image) { return image.Index[kColourSchemeOffset]; }
uint8_t& MenuStyle(IssueImage& image) { return image.Index[kMenuStyleOffset]; }

FixedString<kMenuTextCapacity>& MenuTitle(IssueImage& image, int k) {
  return StringInPlace<kMenuTextCapacity>(image, MenuTextOffset(kMenuEntryOffset, k));
}

const uint8_t* SelectBlock(const IssueBlocks& issue, int n) {
  return n <= BlockEnd1(issue) ? issue.Text1 : issue.Text2;
}

bool LocateLine(const IssueBlocks& issue, int n, LineStart& start) {
  // Checked before the line table is read: n must be within both the issue's own count and
  // kMaxLines. On false, start is unchanged.
  if (n < 1 || n > LineCountN(issue) || n > kMaxLines) return false;
  start.Block = SelectBlock(issue, n);
  start.Offset = LineOffset(issue, n);
  return true;
}

// The character groups of the dictionary codes 127..254, in code order.
namespace {
// N includes the literal's closing zero, so E("ing ") has N = 5 and Length 4. An empty or overlong
// group stops the build.
template <int N>
constexpr DictionaryString E(const char (&text)[N]) {
  static_assert(N - 1 >= 1 && N - 1 <= kDictionaryEntryCapacity);
  DictionaryString entry;
  entry.Length = N - 1;
  for (int i = 0; i < N - 1; ++i) entry.Chars[i] = static_cast<uint8_t>(text[i]);
  return entry;
}
}  // namespace

// A code's entry is at code - 127, so code 200 is entry 73, "en ". Texts hold these codes, so
// moving or inserting an entry would change how they read. Blanks inside the quotes are part of
// the group.
const DictionaryString SubstitutionDictionary[kDictionaryEntries] = {
    // 127-131
    E(" will "), E(" your "), E(" have "), E(" that "), E(", and "),
    // 132-139
    E(" the "), E(" you "), E(" and "), E(" are "), E("thing"), E(" with"), E(".  Th"), E("ation"),
    // 140-147
    E(" not "), E(" for "), E("s of "), E(" life"), E(" from"), E("e of "), E("e to "), E(" this"),
    // 148-150
    E("here "), E("other"), E("they "),
    // 151-158
    E(" the"), E(" to "), E("    "), E(" is "), E("ing "), E(" of "), E("tion"), E(" it "),
    // 159-166
    E(" you"), E(" in "), E("ever"), E(" can"), E(" con"), E("ough"), E(".  I"), E("come"),
    // 167-174
    E("ment"), E("ence"), E("can "), E("all "), E("time"), E("ther"), E(" wor"), E(" but"),
    // 175-182
    E(".  "), E(" be"), E("   "), E("ing"), E("ly "), E(" a "), E(" wh"), E("rea"),
    // 183-190
    E(" in"), E("ent"), E("ter"), E("ind"), E("he "), E(" re"), E("and"), E("for"),
    // 191-198
    E("re "), E(" ma"), E(" an"), E(" we"), E("ed "), E(" th"), E("ist"), E(" of"),
    // 199-206
    E(" is"), E("en "), E("our"), E("ess"), E("ear"), E("one"), E(" to"), E(" on"),
    // 207-212
    E("all"), E("ity"), E("ust"), E("ive"), E(" it"), E("se "),
    // 213-220
    E("s "), E("re"), E("at"), E("in"), E("es"), E("er"), E("se"), E(" a"),
    // 221-228
    E("an"), E("e "), E("ou"), E("th"), E("on"), E(" s"), E("de"), E("ch"),
    // 229-236
    E("t "), E("en"), E("is"), E("ar"), E("or"), E("al"), E("ow"), E("no"),
    // 237-244
    E("  "), E(", "), E("le"), E("il"), E("li"), E("ay"), E("om"), E("tr"),
    // 245-254
    E("y "), E("ld"), E("as"), E("ir"), E("it"), E("ce"), E(" m"), E("ed"), E("to"), E("us"),
};
