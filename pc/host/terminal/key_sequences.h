// The byte sequences that terminals send for keys, as one table: xterm, VTE
// terminals, tmux, GNU screen, rxvt/urxvt and the Linux console. The key
// decoder is driven by it alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/mouse/mouse.h"

namespace pc {

// Families of terminals that differ in a few codes (F13 is Shift-F1 to
// xterm but Shift-F3 to rxvt and the console).
enum KeyFlavour : uint8_t {
  kXtermKeys = 1,    // xterm, VTE terminals, tmux, GNU screen and most others
  kRxvtKeys = 2,     // rxvt, urxvt
  kConsoleKeys = 4,  // the Linux console
};
constexpr uint8_t kAllKeyFlavours = kXtermKeys | kRxvtKeys | kConsoleKeys;

// One row: the bytes (where "%m" stands for xterm's modifier parameter 2..8,
// which adds Shift, Alt and Ctrl to the key), the PC key by its name in
// pc/keyboard/key_names.h, and the flavours that send it.
struct KeySequence {
  const char* bytes;
  const char* key;
  uint8_t flavours;
};

extern const KeySequence kKeySequences[];
extern const size_t kKeySequenceCount;

// The mouse buttons of xterm's mouse reports, by the report's button code
// with the modifier bits (Shift 4, Alt 8, Ctrl 16) taken off. A code not
// here (a release, another button, a motion) is read and ignored.
struct MouseButton {
  uint8_t code;
  MouseKind kind;
};

extern const MouseButton kMouseButtons[];
extern const size_t kMouseButtonCount;

// The flavour a TERM value names (nullptr or unknown: xterm's).
KeyFlavour key_flavour_for_term(const char* term);

}  // namespace pc
