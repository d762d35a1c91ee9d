/*
 * Turns a scheme number into the attributes that the rest of the viewer draws with.
 * SetColourScheme copies a table row into the viewer's state; the start-up path
 * (ApplyColourArgument) and the Alt-C path (AdvanceColourScheme) both go through it. Of the
 * functions here only AdvanceColourScheme writes the issue's scheme byte, and nothing here redraws
 * the screen.
 */
#include "viewer/core/colours.h"

#include <cstdio>

#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/screen_kit.h"

// Each attribute has the background in its high four bits and the foreground in the low four: 1Eh
// is yellow (14) on blue (1).
const ColourScheme ColourSchemes[kColourSchemeCount] = {
    // Normal Hi1   Hi2   Hi3   Status
    {0x07, 0x0E, 0x0C, 0x0A, 0x70},  // 0
    {0x07, 0x0C, 0x0A, 0x0E, 0x80},  // 1
    {0x07, 0x0C, 0x0E, 0x02, 0x40},  // 2
    {0x07, 0x0E, 0x0F, 0x03, 0x80},  // 3
    {0x07, 0x0F, 0x0E, 0x03, 0x1E},  // 4
    {0x0F, 0x0E, 0x0B, 0x0A, 0x4F},  // 5
    {0x02, 0x03, 0x0E, 0x0F, 0x80},  // 6
    {0x0E, 0x0F, 0x0A, 0x0B, 0x1F},  // 7
    {0x03, 0x0F, 0x0E, 0x04, 0x90},  // 8
    {0x03, 0x0F, 0x02, 0x04, 0x30},  // 9
    {0x1F, 0x1E, 0x1A, 0x1C, 0x90},  // 10
    {0x1F, 0x1E, 0x1A, 0x13, 0x70},  // 11
    {0x1F, 0x1E, 0x1A, 0x1B, 0x30},  // 12
    {0x1E, 0x1F, 0x1B, 0x17, 0x70},  // 13
    {0x1A, 0x1F, 0x1E, 0x1B, 0x90},  // 14
    {0x9F, 0x9E, 0x9A, 0x9B, 0x70},  // 15
    {0x5E, 0x5F, 0x5A, 0x5B, 0x40},  // 16
    {0x8F, 0x8E, 0x8A, 0x8B, 0x70},  // 17
    {0x6E, 0x6F, 0x6A, 0x6B, 0x40},  // 18
};

namespace {

constexpr uint8_t kLastScheme = kColourSchemeCount - 1;
constexpr int kArgumentDigits = 6;
constexpr uint8_t kPromptOnBlack = 0x0F;
constexpr uint8_t kPromptOnBlue = 0x1F;

void RefuseColourArgument() {
  // The message goes to the real standard output, so the screen is given
  // back to the user's terminal first.
  pc::finish_program();
  std::printf("\nValid colours 0..%d\n", kLastScheme);
  std::fflush(stdout);
  pc::terminate(0);
}

}  // namespace

void SetColourScheme(uint8_t scheme) {
  // The scheme byte comes from the issue and can hold more than 18; such a value selects scheme 0.
  if (scheme > kLastScheme) scheme = 0;
  const ColourScheme& s = ColourSchemes[scheme];
  Viewer->NormalAttr = s.Normal;
  Viewer->Highlight1Attr = s.Highlight1;
  Viewer->Highlight2Attr = s.Highlight2;
  Viewer->Highlight3Attr = s.Highlight3;
  Viewer->StatusAttr = s.Status;
  if (scheme == 0 && !IsColourScreen()) {
    Viewer->Highlight2Attr = kMonoScheme0Highlight;
    Viewer->Highlight3Attr = kMonoScheme0Highlight;
  }
}

bool ParseColourArgument(const char* text, int length, uint8_t& scheme) {
  // Six digits give at most 999999, so the sum below cannot overflow an int. Leading zeros are
  // allowed: "000018" is 18.
  if (length > kArgumentDigits) length = kArgumentDigits;
  if (length <= 0) return false;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    // Signs and blanks are refused too; scheme is left untouched whenever the result is false.
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (value > kLastScheme) return false;
  scheme = static_cast<uint8_t>(value);
  return true;
}

void ApplyColourArgument() {
  // The issue's own scheme is loaded first, so it stands when there is no argument or more than
  // one.
  SetColourScheme(IsColourScreen() ? ColourSchemeByte() : 0);
  if (Viewer->ArgumentCount != 1) return;
  uint8_t scheme = 0;
  const ShortString& argument = Viewer->FirstArgument;
  if (!ParseColourArgument(reinterpret_cast<const char*>(argument.Chars), argument.Length, scheme))
    RefuseColourArgument();
  SetColourScheme(scheme);
}

void SetPromptAttribute() {
  uint8_t scheme = ColourSchemeByte();
  // Schemes 4 and 7 have a blue status bar (1Eh, 1Fh); a black prompt stands apart from it.
  Viewer->PromptAttr = (scheme == 4 || scheme == 7) ? kPromptOnBlack : kPromptOnBlue;
}

void UseNormalAttribute() { pc::crt::set_text_attr(Viewer->NormalAttr); }

void AdvanceColourScheme() {
  // A reference, so the step is kept in the issue's data. SetPromptAttribute reads the same byte
  // and therefore comes after the change.
  uint8_t& scheme = ColourSchemeByte();
  scheme = scheme >= kLastScheme ? 0 : static_cast<uint8_t>(scheme + 1);
  SetColourScheme(scheme);
  SetPromptAttribute();
}
