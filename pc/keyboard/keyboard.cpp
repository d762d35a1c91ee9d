#include "pc/keyboard/keyboard.h"

#include "pc/machine.h"

namespace pc {
namespace {
constexpr int kCapacity = static_cast<int>(sizeof(KeyboardState::keys) / sizeof(uint16_t));
}

bool push_key(PcKey key) {
  KeyboardState& k = machine().keyboard;
  if (k.count == kCapacity) return false;
  k.keys[(k.head + k.count) % kCapacity] = static_cast<uint16_t>(key.scan << 8 | key.ch);
  ++k.count;
  return true;
}

bool key_in_buffer() { return machine().keyboard.count > 0; }

bool pop_key(PcKey& key) {
  KeyboardState& k = machine().keyboard;
  if (k.count == 0) return false;
  uint16_t v = k.keys[k.head];
  k.head = (k.head + 1) % kCapacity;
  --k.count;
  key.ch = v & 0xFF;
  key.scan = v >> 8;
  return true;
}

void clear_key_buffer() {
  machine().keyboard.head = 0;
  machine().keyboard.count = 0;
}

}  // namespace pc
