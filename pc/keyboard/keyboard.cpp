#include "pc/keyboard/keyboard.h"

#include "pc/exit_chain.h"
#include "pc/unit_state.h"

namespace pc {
namespace {

KeyboardState* g_keyboard = nullptr;

KeyboardState& buffer() { return bound_state(g_keyboard, "keyboard"); }

}  // namespace

void bind_keyboard(KeyboardState* state) { g_keyboard = state; }

bool push_key(PcKey key) {
  if (take_job_control_key(key.ch, key.scan)) return true;  // a signal's key, not the program's
  KeyboardState& k = buffer();
  if (k.count == kKeyBufferCapacity) return false;
  k.keys[(k.head + k.count) % kKeyBufferCapacity] = static_cast<uint16_t>(key.scan << 8 | key.ch);
  ++k.count;
  return true;
}

bool key_in_buffer() { return buffer().count > 0; }

bool pop_key(PcKey& key) {
  KeyboardState& k = buffer();
  if (k.count == 0) return false;
  uint16_t v = k.keys[k.head];
  k.head = (k.head + 1) % kKeyBufferCapacity;
  --k.count;
  key.ch = v & 0xFF;
  key.scan = v >> 8;
  return true;
}

void clear_key_buffer() {
  buffer().head = 0;
  buffer().count = 0;
}

int buffered_keys(PcKey* keys, int capacity) {
  const KeyboardState& k = buffer();
  int n = 0;
  for (; n < k.count && n < capacity; ++n) {
    uint16_t v = k.keys[(k.head + n) % kKeyBufferCapacity];
    keys[n] = PcKey{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
  }
  return n;
}

}  // namespace pc
