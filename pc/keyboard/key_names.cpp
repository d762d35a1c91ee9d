#include "pc/keyboard/key_names.h"

#include <cctype>
#include <cstdio>

namespace pc {
namespace {

// A key with its codes plain, with Shift, with Ctrl and with Alt. A code is
// (character << 8 | scan); character 0 marks an extended key.
struct NamedKey {
  const char* name;
  uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t X(uint8_t scan) { return scan; }
constexpr uint16_t C(uint8_t ch, uint8_t scan) { return static_cast<uint16_t>(ch << 8 | scan); }

const NamedKey kKeys[] = {
    {"Enter", C(0x0D, 0x1C), C(0x0D, 0x1C), C(0x0A, 0x1C), X(0x1C)},
    {"Esc", C(0x1B, 0x01), C(0x1B, 0x01), C(0x1B, 0x01), X(0x01)},
    {"Tab", C(0x09, 0x0F), X(0x0F), X(0x94), X(0xA5)},
    {"Backspace", C(0x08, 0x0E), C(0x08, 0x0E), C(0x7F, 0x0E), X(0x0E)},
    {"Space", C(0x20, 0x39), C(0x20, 0x39), C(0x20, 0x39), C(0x20, 0x39)},
    {"Up", X(0x48), X(0x48), X(0x8D), X(0x98)},
    {"Down", X(0x50), X(0x50), X(0x91), X(0xA0)},
    {"Left", X(0x4B), X(0x4B), X(0x73), X(0x9B)},
    {"Right", X(0x4D), X(0x4D), X(0x74), X(0x9D)},
    {"Home", X(0x47), X(0x47), X(0x77), X(0x97)},
    {"End", X(0x4F), X(0x4F), X(0x75), X(0x9F)},
    {"PgUp", X(0x49), X(0x49), X(0x84), X(0x99)},
    {"PgDn", X(0x51), X(0x51), X(0x76), X(0xA1)},
    {"Ins", X(0x52), X(0x52), X(0x92), X(0xA2)},
    {"Del", X(0x53), X(0x53), X(0x93), X(0xA3)},
    {"F1", X(0x3B), X(0x54), X(0x5E), X(0x68)},
    {"F2", X(0x3C), X(0x55), X(0x5F), X(0x69)},
    {"F3", X(0x3D), X(0x56), X(0x60), X(0x6A)},
    {"F4", X(0x3E), X(0x57), X(0x61), X(0x6B)},
    {"F5", X(0x3F), X(0x58), X(0x62), X(0x6C)},
    {"F6", X(0x40), X(0x59), X(0x63), X(0x6D)},
    {"F7", X(0x41), X(0x5A), X(0x64), X(0x6E)},
    {"F8", X(0x42), X(0x5B), X(0x65), X(0x6F)},
    {"F9", X(0x43), X(0x5C), X(0x66), X(0x70)},
    {"F10", X(0x44), X(0x5D), X(0x67), X(0x71)},
    {"F11", X(0x85), X(0x87), X(0x89), X(0x8B)},
    {"F12", X(0x86), X(0x88), X(0x8A), X(0x8C)},
};

// Scan codes of the letter keys a..z and the digit keys 0..9.
const uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
const uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
const uint8_t kAltDigitScan[10] = {0x81, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80};

// Ctrl with a punctuation key that gives a control character: Ctrl-\ is the
// terminal's quit key.
struct ControlPunctuation {
  char c;
  uint8_t ch, scan;
};
const ControlPunctuation kControlPunctuation[] = {{'\\', 0x1C, 0x2B}};

PcKey from_code(uint16_t code) { return PcKey{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)}; }

bool character_key(char c, bool shift, bool ctrl, bool alt, PcKey& key) {
  unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) {
    int i = std::tolower(u) - 'a';
    key.scan = kLetterScan[i];
    if (alt) key.ch = 0;
    else if (ctrl) key.ch = static_cast<uint8_t>(i + 1);
    else key.ch = shift ? static_cast<uint8_t>(std::toupper(u)) : u;
    return true;
  }
  if (std::isdigit(u)) {
    key.scan = alt ? kAltDigitScan[u - '0'] : kDigitScan[u - '0'];
    key.ch = alt ? 0 : u;
    return true;
  }
  if (ctrl && !alt)
    for (const ControlPunctuation& p : kControlPunctuation)
      if (p.c == c) {
        key = PcKey{p.ch, p.scan};
        return true;
      }
  if (u > 0x20 && u < 0x7F && !ctrl && !alt) {
    key.ch = u;
    key.scan = 0;
    return true;
  }
  return false;
}

}  // namespace

bool key_from_name(const std::string& token, PcKey& key) {
  bool shift = false, ctrl = false, alt = false;
  std::string name = token;
  while (name.size() > 2 && name[1] == '-') {
    if (name[0] == 'S') shift = true;
    else if (name[0] == 'C') ctrl = true;
    else if (name[0] == 'A') alt = true;
    else break;
    name = name.substr(2);
  }
  for (const NamedKey& k : kKeys) {
    if (name == k.name) {
      key = from_code(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
      return true;
    }
  }
  if (name.size() == 1) return character_key(name[0], shift, ctrl, alt, key);
  return false;
}

std::string key_name(PcKey key) {
  for (const NamedKey& k : kKeys) {
    const uint16_t codes[4] = {k.plain, k.shift, k.ctrl, k.alt};
    const char* prefixes[4] = {"", "S-", "C-", "A-"};
    for (int i = 0; i < 4; ++i)
      if (from_code(codes[i]).ch == key.ch && from_code(codes[i]).scan == key.scan)
        return std::string(prefixes[i]) + k.name;
  }
  if (key.ch == 0) {
    for (int i = 0; i < 26; ++i)
      if (kLetterScan[i] == key.scan) return std::string("A-") + static_cast<char>('a' + i);
  }
  for (const ControlPunctuation& p : kControlPunctuation)
    if (p.ch == key.ch && p.scan == key.scan) return std::string("C-") + p.c;
  if (key.ch > 0x20 && key.ch < 0x7F) return std::string(1, static_cast<char>(key.ch));
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02X/%02X", key.ch, key.scan);
  return buf;
}

}  // namespace pc
