#include "viewer/core/issue_data.h"

IssueImage* Issue = nullptr;

namespace {

uint16_t Word(int offset) {
  return static_cast<uint16_t>(Issue->Index[offset] | (Issue->Index[offset + 1] << 8));
}

template <int C>
FixedString<C>& StringAt(int offset) {
  // A string field is a length byte and C characters: the exact layout of
  // FixedString<C>, which has byte alignment.
  static_assert(sizeof(FixedString<C>) == C + 1 && alignof(FixedString<C>) == 1);
  return *reinterpret_cast<FixedString<C>*>(Issue->Index + offset);
}

// A copy of a string field with its length cut at the capacity, so that a
// bad length byte can never make a reader run past the field.
template <int C>
FixedString<C> StringCopy(int offset) {
  FixedString<C> s = StringAt<C>(offset);
  if (s.Length > C) s.Length = C;
  return s;
}

}  // namespace

uint8_t BlockCount() { return Issue->Index[kBlockCountOffset]; }
uint8_t LeftMargin() { return Issue->Index[kLeftMarginOffset]; }
uint8_t& ColourSchemeByte() { return Issue->Index[kColourSchemeOffset]; }
FixedString<kTitleCapacity> IssueTitle() { return StringCopy<kTitleCapacity>(kTitleOffset); }
uint8_t MenuHeaderCount() { return Issue->Index[kMenuHeaderCountOffset]; }

FixedString<kMenuTextCapacity> MenuHeaderLine(int k) {
  return StringCopy<kMenuTextCapacity>(kMenuHeaderOffset + (kMenuTextCapacity + 1) * (k - 1));
}

uint8_t& MenuStyle() { return Issue->Index[kMenuStyleOffset]; }
uint8_t MenuEntryCount() { return Issue->Index[kMenuEntryCountOffset]; }

FixedString<kMenuTextCapacity>& MenuTitle(int k) {
  return StringAt<kMenuTextCapacity>(kMenuEntryOffset + (kMenuTextCapacity + 1) * (k - 1));
}

uint16_t BlockEndEntry(int i) { return Word(kBlockEndOffset + 2 * (i - 1)); }
uint16_t BlockEnd1() { return BlockEndEntry(1); }
uint16_t LineCountN() { return Word(kLineCountOffset); }
uint16_t LineOffset(int n) { return Word(kLineTableOffset + 2 * (n - 1)); }
uint8_t SectionCount() { return Issue->Index[kSectionCountOffset]; }
uint16_t SectionStart(int i) { return Word(kSectionTableOffset + 2 * (i - 1)); }
uint8_t DictionaryFlag() { return Issue->Index[kDictionaryFlagOffset]; }
uint8_t InfoLineCount() { return Issue->Index[kInfoLineCountOffset]; }

FixedString<kInfoLineCapacity> InfoLine(int i) {
  return StringCopy<kInfoLineCapacity>(kInfoLineOffset + (kInfoLineCapacity + 1) * (i - 1));
}

uint8_t OutputOptions() { return Issue->Index[kOutputOptionsOffset]; }

const uint8_t* SelectBlock(int n) { return n <= BlockEnd1() ? Issue->Text1 : Issue->Text2; }

bool LocateLine(int n, LineStart& start) {
  if (n < 1 || n > LineCountN() || n > kMaxLines) return false;
  start.Block = SelectBlock(n);
  start.Offset = LineOffset(n);
  return true;
}

// The character groups of the dictionary codes 127..254, in code order.
namespace {
template <int N>
constexpr DictionaryString E(const char (&text)[N]) {
  static_assert(N - 1 >= 1 && N - 1 <= kDictionaryEntryCapacity);
  DictionaryString entry;
  entry.Length = N - 1;
  for (int i = 0; i < N - 1; ++i) entry.Chars[i] = static_cast<uint8_t>(text[i]);
  return entry;
}
}  // namespace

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
