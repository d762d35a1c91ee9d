// PC keys by name: "Enter", "S-Tab", "C-Left", "A-c", "F10", "x". The names
// of scripted keys (VELLUM_KEYS) and of the tests.
#pragma once

#include <string>

#include "pc/keyboard/keyboard.h"

namespace pc {

// The PC key a name stands for; false for an unknown name.
bool key_from_name(const std::string& name, PcKey& key);

// A readable name of a PC key, for messages and test output.
std::string key_name(PcKey key);

}  // namespace pc
