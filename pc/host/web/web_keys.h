// Keys of the browser as the PC's keyboard BIOS delivers them: the key's
// place (KeyboardEvent.code) for the keys that have a name, the text it
// types (KeyboardEvent.key) for the others.
#pragma once

#include <string>

#include "pc/keyboard/keyboard.h"

namespace pc {

// KeyboardEvent modifier bits, as the page passes them.
constexpr int kWebShift = 1, kWebCtrl = 2, kWebAlt = 4;

// The PC key of a key press; false for one the PC does not take (a
// modifier alone, Ctrl with a letter, which the browser keeps for its own
// find, copy and paste).
bool web_key(const std::string& code, const std::string& key, int modifiers, PcKey& out);

}  // namespace pc
