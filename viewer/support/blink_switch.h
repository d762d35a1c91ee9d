// The blink switch: attribute bit 7 as blinking or as a bright background.
// Adapter class: 1 monochrome, 2 colour without EGA/VGA, 3 EGA or VGA.
#pragma once

#include <cstdint>

constexpr uint8_t AdapterMono = 1;
constexpr uint8_t AdapterCga = 2;
constexpr uint8_t AdapterEgaVga = 3;

// Afterwards bit 7 selects a bright background.
void BlinkOff(uint8_t adapterClass);
// Afterwards bit 7 makes the character blink.
void BlinkOn(uint8_t adapterClass);
