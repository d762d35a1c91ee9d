// The BIOS keyboard buffer: (character, scan code) pairs as the keyboard
// BIOS delivers them. Hosts put keys in; the run time's console takes them out.
#pragma once

#include <cstdint>

namespace pc {

struct PcKey {
  uint8_t ch = 0;    // the character, 0 for an extended key
  uint8_t scan = 0;  // the scan code
};

constexpr int kKeyBufferCapacity = 32;

// The scan code of the marker key that stands for a mouse event
// (pc/mouse/mouse.h): an extended key no PC keyboard sends.
constexpr uint8_t kMouseEventScan = 0xF0;
// ... and the one that says the outside notice descriptor has something to
// read (pc/outside_notice.h).
constexpr uint8_t kNoticeScan = 0xF2;

struct KeyboardState {
  uint16_t keys[kKeyBufferCapacity] = {};  // (scan code << 8) | character
  int head = 0, count = 0;
};

// The machine lends the unit its buffer.
void bind_keyboard(KeyboardState* state);

// False when the buffer is full (the key is lost, as on the PC). The keys
// of job control (Ctrl-C, Ctrl-\, Ctrl-Z) never enter it: they are noted
// as their signals (pc/exit_chain.h).
bool push_key(PcKey key);
bool key_in_buffer();
bool pop_key(PcKey& key);
void clear_key_buffer();

// The keys waiting in the buffer, oldest first (at most `capacity`).
int buffered_keys(PcKey* keys, int capacity);

}  // namespace pc
