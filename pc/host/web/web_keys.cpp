#include "pc/host/web/web_keys.h"

#include "pc/keyboard/key_names.h"
#include "pc/text/cp437.h"

namespace pc {
namespace {

struct NamedCode {
  const char* code;  // KeyboardEvent.code
  const char* name;  // the PC key's name (pc/keyboard/key_names.h)
};

const NamedCode kNamedCodes[] = {
    {"Enter", "Enter"},         {"NumpadEnter", "Enter"},   {"Escape", "Esc"},       {"Backspace", "Backspace"},
    {"Tab", "Tab"},             {"ArrowUp", "Up"},          {"ArrowDown", "Down"},   {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},    {"Home", "Home"},           {"End", "End"},          {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},       {"Insert", "Ins"},          {"Delete", "Del"},       {"F1", "F1"},
    {"F2", "F2"},               {"F3", "F3"},               {"F4", "F4"},            {"F5", "F5"},
    {"F6", "F6"},               {"F7", "F7"},               {"F8", "F8"},            {"F9", "F9"},
    {"F10", "F10"},             {"F11", "F11"},             {"F12", "F12"},
};

// The keypad without Num Lock (the browser then names its second labels
// as the key): as on the PC.
const NamedCode kKeypadKeys[] = {
    {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"Home", "Home"},
    {"End", "End"},    {"PageUp", "PgUp"},    {"PageDown", "PgDn"},  {"Insert", "Ins"},       {"Delete", "Del"},
};

// The strongest modifier wins, as on the PC: Alt, then Ctrl, then Shift.
bool with_modifiers(const std::string& name, int modifiers, PcKey& out) {
  const struct {
    int bit;
    const char* prefix;
  } kOrder[] = {{kWebAlt, "A-"}, {kWebCtrl, "C-"}, {kWebShift, "S-"}};
  for (const auto& m : kOrder)
    if ((modifiers & m.bit) && key_from_name(m.prefix + name, out)) return true;
  return key_from_name(name, out);
}

// The first code point of UTF-8 text, and whether it is all of it.
bool single_code_point(const std::string& text, uint32_t& cp) {
  if (text.empty()) return false;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t length = s[0] < 0x80 ? 1 : s[0] < 0xE0 ? 2 : s[0] < 0xF0 ? 3 : 4;
  if (length != text.size()) return false;
  cp = length == 1 ? s[0] : s[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) cp = cp << 6 | (s[i] & 0x3F);
  return true;
}

// Alt with a letter or digit key: by its place, whatever the layout types.
bool alt_key(const std::string& code, PcKey& out) {
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0)
    return key_from_name(std::string("A-") + static_cast<char>(code[3] - 'A' + 'a'), out);
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0) return key_from_name(std::string("A-") + code[5], out);
  return false;
}

}  // namespace

bool web_key(const std::string& code, const std::string& key, int modifiers, PcKey& out) {
  bool keypad = code.compare(0, 6, "Numpad") == 0;
  for (const NamedCode& k : kNamedCodes)
    if (code == k.code) return with_modifiers(k.name, modifiers, out);
  if (keypad)
    for (const NamedCode& k : kKeypadKeys)
      if (key == k.code) return key_from_name(k.name, out);
  bool alt_gr = (modifiers & kWebCtrl) && (modifiers & kWebAlt);  // types text on many layouts
  if ((modifiers & kWebAlt) && !alt_gr) return alt_key(code, out);
  if ((modifiers & kWebCtrl) && !alt_gr) return false;
  uint32_t cp;
  if (!single_code_point(key, cp)) return false;  // "Shift", "Dead" and other names
  if (cp == ' ') return key_from_name("Space", out);
  if (cp > 0x20 && cp < 0x7F) return key_from_name(std::string(1, static_cast<char>(cp)), out);
  uint8_t ch;
  if (cp < 0x80 || !unicode_to_cp437(cp, ch)) return false;
  out = PcKey{ch, 0};
  return true;
}

}  // namespace pc
