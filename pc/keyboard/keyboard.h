// The BIOS keyboard buffer: (character, scan code) pairs as the keyboard
// BIOS delivers them. Hosts put keys in; the run time's console takes them out.
#pragma once

#include <cstdint>

namespace pc {

struct PcKey {
  uint8_t ch = 0;    // the character, 0 for an extended key
  uint8_t scan = 0;  // the scan code
};

// False when the buffer is full (the key is lost, as on the PC).
bool push_key(PcKey key);
bool key_in_buffer();
bool pop_key(PcKey& key);
void clear_key_buffer();

}  // namespace pc
