#include "pc/host/terminal/key_sequences.h"

#include <cstring>

namespace pc {

#define CSI "\x1b["
#define SS3 "\x1bO"

namespace {
constexpr uint8_t ALL = kAllKeyFlavours;
constexpr uint8_t XTERM = kXtermKeys;
constexpr uint8_t RXVT_CONSOLE = kRxvtKeys | kConsoleKeys;
}  // namespace

const KeySequence kKeySequences[] = {
    // Keys that are one byte.
    {"\r", "Enter", ALL},
    {"\n", "C-Enter", ALL},
    {"\t", "Tab", ALL},
    {"\x7f", "Backspace", ALL},
    {"\x08", "Backspace", ALL},
    {"\x1b", "Esc", ALL},
    {" ", "Space", ALL},
    {"\x01", "C-a", ALL}, {"\x02", "C-b", ALL}, {"\x03", "C-c", ALL}, {"\x04", "C-d", ALL},
    {"\x05", "C-e", ALL}, {"\x06", "C-f", ALL}, {"\x07", "C-g", ALL}, {"\x0b", "C-k", ALL},
    {"\x0c", "C-l", ALL}, {"\x0e", "C-n", ALL}, {"\x0f", "C-o", ALL}, {"\x10", "C-p", ALL},
    {"\x11", "C-q", ALL}, {"\x12", "C-r", ALL}, {"\x13", "C-s", ALL}, {"\x14", "C-t", ALL},
    {"\x15", "C-u", ALL}, {"\x16", "C-v", ALL}, {"\x17", "C-w", ALL}, {"\x18", "C-x", ALL},
    {"\x19", "C-y", ALL}, {"\x1a", "C-z", ALL}, {"\x1c", "C-\\", ALL},
    {CSI "Z", "S-Tab", ALL},
    {SS3 "M", "Enter", ALL},  // keypad Enter in application mode

    // Cursor keys: normal and application mode, xterm's modifiers, and
    // rxvt's shifted (lower-case CSI) and controlled (lower-case SS3) forms.
    {CSI "A", "Up", ALL}, {CSI "B", "Down", ALL}, {CSI "C", "Right", ALL}, {CSI "D", "Left", ALL},
    {SS3 "A", "Up", ALL}, {SS3 "B", "Down", ALL}, {SS3 "C", "Right", ALL}, {SS3 "D", "Left", ALL},
    {CSI "1;%mA", "Up", ALL}, {CSI "1;%mB", "Down", ALL}, {CSI "1;%mC", "Right", ALL}, {CSI "1;%mD", "Left", ALL},
    {CSI "a", "S-Up", ALL}, {CSI "b", "S-Down", ALL}, {CSI "c", "S-Right", ALL}, {CSI "d", "S-Left", ALL},
    {SS3 "a", "C-Up", ALL}, {SS3 "b", "C-Down", ALL}, {SS3 "c", "C-Right", ALL}, {SS3 "d", "C-Left", ALL},

    // Home and End: xterm's letters, the VT220 forms of the console, tmux
    // and screen, and rxvt's 7 and 8 with its $ (Shift), ^ (Ctrl) and @
    // (Ctrl-Shift) suffixes.
    {CSI "H", "Home", ALL}, {CSI "F", "End", ALL}, {SS3 "H", "Home", ALL}, {SS3 "F", "End", ALL},
    {CSI "1;%mH", "Home", ALL}, {CSI "1;%mF", "End", ALL},
    {CSI "1~", "Home", ALL}, {CSI "4~", "End", ALL}, {CSI "1;%m~", "Home", ALL}, {CSI "4;%m~", "End", ALL},
    {CSI "7~", "Home", ALL}, {CSI "8~", "End", ALL},
    {CSI "7$", "S-Home", ALL}, {CSI "8$", "S-End", ALL},
    {CSI "7^", "C-Home", ALL}, {CSI "8^", "C-End", ALL},
    {CSI "7@", "C-S-Home", ALL}, {CSI "8@", "C-S-End", ALL},

    // The editing keys.
    {CSI "2~", "Ins", ALL}, {CSI "3~", "Del", ALL}, {CSI "5~", "PgUp", ALL}, {CSI "6~", "PgDn", ALL},
    {CSI "2;%m~", "Ins", ALL}, {CSI "3;%m~", "Del", ALL}, {CSI "5;%m~", "PgUp", ALL}, {CSI "6;%m~", "PgDn", ALL},
    {CSI "2$", "S-Ins", ALL}, {CSI "3$", "S-Del", ALL}, {CSI "5$", "S-PgUp", ALL}, {CSI "6$", "S-PgDn", ALL},
    {CSI "2^", "C-Ins", ALL}, {CSI "3^", "C-Del", ALL}, {CSI "5^", "C-PgUp", ALL}, {CSI "6^", "C-PgDn", ALL},
    {CSI "2@", "C-S-Ins", ALL}, {CSI "3@", "C-S-Del", ALL}, {CSI "5@", "C-S-PgUp", ALL}, {CSI "6@", "C-S-PgDn", ALL},

    // F1-F4: SS3 letters (xterm, VTE, tmux, screen), with modifiers in the
    // CSI form and the older SS3 form; the VT220 11~-14~ (rxvt); the
    // console's ESC [ [ A..E for F1-F5.
    {SS3 "P", "F1", ALL}, {SS3 "Q", "F2", ALL}, {SS3 "R", "F3", ALL}, {SS3 "S", "F4", ALL},
    {CSI "1;%mP", "F1", ALL}, {CSI "1;%mQ", "F2", ALL}, {CSI "1;%mR", "F3", ALL}, {CSI "1;%mS", "F4", ALL},
    {SS3 "1;%mP", "F1", ALL}, {SS3 "1;%mQ", "F2", ALL}, {SS3 "1;%mR", "F3", ALL}, {SS3 "1;%mS", "F4", ALL},
    {CSI "11~", "F1", ALL}, {CSI "12~", "F2", ALL}, {CSI "13~", "F3", ALL}, {CSI "14~", "F4", ALL},
    {CSI "[A", "F1", ALL}, {CSI "[B", "F2", ALL}, {CSI "[C", "F3", ALL}, {CSI "[D", "F4", ALL}, {CSI "[E", "F5", ALL},

    // F5-F12 in the VT220 numbering, with xterm's modifiers.
    {CSI "15~", "F5", ALL}, {CSI "17~", "F6", ALL}, {CSI "18~", "F7", ALL}, {CSI "19~", "F8", ALL},
    {CSI "20~", "F9", ALL}, {CSI "21~", "F10", ALL}, {CSI "23~", "F11", ALL}, {CSI "24~", "F12", ALL},
    {CSI "11;%m~", "F1", ALL}, {CSI "12;%m~", "F2", ALL}, {CSI "13;%m~", "F3", ALL}, {CSI "14;%m~", "F4", ALL},
    {CSI "15;%m~", "F5", ALL}, {CSI "17;%m~", "F6", ALL}, {CSI "18;%m~", "F7", ALL}, {CSI "19;%m~", "F8", ALL},
    {CSI "20;%m~", "F9", ALL}, {CSI "21;%m~", "F10", ALL}, {CSI "23;%m~", "F11", ALL}, {CSI "24;%m~", "F12", ALL},

    // rxvt's function keys with Ctrl (^), Shift ($) and Ctrl-Shift (@).
    {CSI "11^", "C-F1", ALL}, {CSI "12^", "C-F2", ALL}, {CSI "13^", "C-F3", ALL}, {CSI "14^", "C-F4", ALL},
    {CSI "15^", "C-F5", ALL}, {CSI "17^", "C-F6", ALL}, {CSI "18^", "C-F7", ALL}, {CSI "19^", "C-F8", ALL},
    {CSI "20^", "C-F9", ALL}, {CSI "21^", "C-F10", ALL}, {CSI "23^", "C-F11", ALL}, {CSI "24^", "C-F12", ALL},
    {CSI "23$", "S-F11", ALL}, {CSI "24$", "S-F12", ALL}, {CSI "23@", "C-S-F11", ALL}, {CSI "24@", "C-S-F12", ALL},

    // F13-F20. xterm counts Shift-F1 as F13; rxvt and the console count
    // Shift-F1 as F11, so their F13 is Shift-F3.
    {CSI "25~", "S-F1", XTERM}, {CSI "26~", "S-F2", XTERM}, {CSI "28~", "S-F3", XTERM}, {CSI "29~", "S-F4", XTERM},
    {CSI "31~", "S-F5", XTERM}, {CSI "32~", "S-F6", XTERM}, {CSI "33~", "S-F7", XTERM}, {CSI "34~", "S-F8", XTERM},
    {CSI "25~", "S-F3", RXVT_CONSOLE}, {CSI "26~", "S-F4", RXVT_CONSOLE}, {CSI "28~", "S-F5", RXVT_CONSOLE},
    {CSI "29~", "S-F6", RXVT_CONSOLE}, {CSI "31~", "S-F7", RXVT_CONSOLE}, {CSI "32~", "S-F8", RXVT_CONSOLE},
    {CSI "33~", "S-F9", RXVT_CONSOLE}, {CSI "34~", "S-F10", RXVT_CONSOLE},
    {CSI "25^", "C-S-F3", kRxvtKeys}, {CSI "26^", "C-S-F4", kRxvtKeys}, {CSI "28^", "C-S-F5", kRxvtKeys},
    {CSI "29^", "C-S-F6", kRxvtKeys}, {CSI "31^", "C-S-F7", kRxvtKeys}, {CSI "32^", "C-S-F8", kRxvtKeys},
    {CSI "33^", "C-S-F9", kRxvtKeys}, {CSI "34^", "C-S-F10", kRxvtKeys},
};

const size_t kKeySequenceCount = sizeof kKeySequences / sizeof kKeySequences[0];

const MouseButton kMouseButtons[] = {
    {0, MouseKind::Press},       // the left button goes down
    {64, MouseKind::WheelUp},    // the wheel, away from the user
    {65, MouseKind::WheelDown},  // the wheel, towards the user
};

const size_t kMouseButtonCount = sizeof kMouseButtons / sizeof kMouseButtons[0];

#undef CSI
#undef SS3

KeyFlavour key_flavour_for_term(const char* term) {
  if (!term) return kXtermKeys;
  if (std::strncmp(term, "rxvt", 4) == 0 || std::strncmp(term, "Eterm", 5) == 0) return kRxvtKeys;
  if (std::strncmp(term, "linux", 5) == 0) return kConsoleKeys;
  return kXtermKeys;
}

}  // namespace pc
