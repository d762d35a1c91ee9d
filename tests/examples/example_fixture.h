// Helpers for running the example programs on a headless machine.
#pragma once

#include <cstdint>
#include <string>

#include "pc/settings.h"

namespace examples_test {

// A machine whose key script is `keys` (and adapter `adapter`).
pc::Settings settings_with(const std::string& keys, pc::Adapter adapter = pc::Adapter::Vga);

// The last mode-13h picture, kept when the program went back to text mode.
const uint8_t* last_frame();
const uint8_t (*last_dac())[3];

// True when no code of any key is left for the next reader.
bool keyboard_empty();

}  // namespace examples_test
