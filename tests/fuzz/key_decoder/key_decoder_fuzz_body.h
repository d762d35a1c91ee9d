// The fuzz body for the terminal key decoder: arbitrary terminal bytes, with
// quiet times between them, go through the decoder, and what must hold for
// any input is checked. It returns what failed, or null. The libFuzzer
// target and the seeded random-input test share it.
//
// Input: the first byte picks the terminal flavour and the probe key (see
// below); every further byte is a byte from the terminal, except FFh, which
// a UTF-8 terminal never sends and which stands for the Esc delay passing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace key_decoder_fuzz {

constexpr uint8_t kQuietTime = 0xFF;

const char* FuzzKeyDecoder(const uint8_t* data, size_t size);

}  // namespace key_decoder_fuzz
