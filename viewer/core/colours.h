// The nineteen colour schemes, the start scheme and its command-line
// argument, and the attributes the viewer's prompts and writes use.
#pragma once

#include <cstdint>

constexpr uint8_t kColourSchemeCount = 19;  // schemes 0..18

// The attributes of one scheme.
struct ColourScheme {
  uint8_t Normal, Highlight1, Highlight2, Highlight3, Status;
};
extern const ColourScheme ColourSchemes[kColourSchemeCount];

// Scheme 0 on a monochrome display: its green and red highlights are yellow there.
constexpr uint8_t kMonoScheme0Highlight = 0x0E;

// Loads the five attributes of scheme 0..18 into the viewer's state.
void SetColourScheme(uint8_t scheme);

// The scheme on a colour display, 0 on a monochrome one; then the
// one command-line argument, when there is exactly one. An argument that is
// not a number 0..18 ends the program with "Valid colours 0..18" on the
// standard output and exit code 0.
void ApplyColourArgument();

// Reads the colour argument: its first six characters as a decimal whole
// number. False when they are not a number 0..18.
bool ParseColourArgument(const char* text, int length, uint8_t& scheme);

// PromptAttr from the scheme byte: 0Fh for schemes 4 and 7, else 1Fh.
void SetPromptAttribute();

// The console's text attribute := NormalAttr.
void UseNormalAttribute();

// Alt-C: the scheme byte goes round 0..18; the scheme and the prompt
// colour follow it. The caller redraws the bars and the page.
void AdvanceColourScheme();
