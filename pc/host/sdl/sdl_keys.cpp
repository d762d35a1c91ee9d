/*
 * Turns SDL key presses and typed characters into PC keys by building a key name such as "C-a" or
 * "PgUp" and having key_from_name look it up. A press is tried against the named keys, then the
 * keypad, then letters and digits with Ctrl or Alt. A press that matches none of them returns
 * false, which leaves its character to the text event. Nothing is kept between calls.
 */
#include "pc/host/sdl/sdl_keys.h"

#include <string>

#include "pc/keyboard/key_names.h"

namespace pc {
namespace {

struct NamedScancode {
  SDL_Scancode code;
  const char* name;
};

const NamedScancode kSpecialKeys[] = {
    {SDL_SCANCODE_RETURN, "Enter"},    {SDL_SCANCODE_KP_ENTER, "Enter"},   {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"},      {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},       {SDL_SCANCODE_LEFT, "Left"},        {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_HOME, "Home"},       {SDL_SCANCODE_END, "End"},          {SDL_SCANCODE_PAGEUP, "PgUp"},
    {SDL_SCANCODE_PAGEDOWN, "PgDn"},   {SDL_SCANCODE_INSERT, "Ins"},       {SDL_SCANCODE_DELETE, "Del"},
    {SDL_SCANCODE_F1, "F1"},           {SDL_SCANCODE_F2, "F2"},            {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},           {SDL_SCANCODE_F5, "F5"},            {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},           {SDL_SCANCODE_F8, "F8"},            {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},         {SDL_SCANCODE_F11, "F11"},          {SDL_SCANCODE_F12, "F12"},
};

// The keypad without Num Lock: its second labels, as on the PC. With
// Num Lock its digits come as text.
const NamedScancode kKeypadKeys[] = {
    {SDL_SCANCODE_KP_8, "Up"},   {SDL_SCANCODE_KP_2, "Down"},  {SDL_SCANCODE_KP_4, "Left"},
    {SDL_SCANCODE_KP_6, "Right"}, {SDL_SCANCODE_KP_7, "Home"}, {SDL_SCANCODE_KP_1, "End"},
    {SDL_SCANCODE_KP_9, "PgUp"}, {SDL_SCANCODE_KP_3, "PgDn"},  {SDL_SCANCODE_KP_0, "Ins"},
    {SDL_SCANCODE_KP_PERIOD, "Del"},
};

std::string modifier_prefix(Uint16 mod) {
  std::string p;
  if (mod & KMOD_SHIFT) p += "S-";
  if (mod & KMOD_CTRL) p += "C-";
  if (mod & KMOD_ALT) p += "A-";
  return p;
}

bool named(const std::string& name, PcKey& out) { return key_from_name(name, out); }

}  // namespace

bool sdl_special_key(const SDL_Keysym& key, PcKey& out) {
  for (const NamedScancode& k : kSpecialKeys)
    if (k.code == key.scancode) {
      // The strongest modifier wins, as on the PC: Alt, then Ctrl, then Shift.
      std::string prefix = modifier_prefix(key.mod);
      // Only one modifier goes into the name: Ctrl-Shift-F1 tries "C-F1", then "S-F1". When no
      // such name is known, the plain key below is used.
      for (const char* p : {"A-", "C-", "S-"})
        if (prefix.find(p) != std::string::npos && named(p + std::string(k.name), out)) return true;
      return named(k.name, out);
    }
  if (!(key.mod & KMOD_NUM))
    for (const NamedScancode& k : kKeypadKeys)
      if (k.code == key.scancode) return named(k.name, out);
  // Letters and digits with Ctrl or Alt: no text event comes for them.
  if (key.mod & (KMOD_CTRL | KMOD_ALT)) {
    char ch = 0;
    // Scancodes stand for key positions, so letters follow the US layout whatever layout is
    // active. SDL numbers 0 after 9, which is why it needs a case of its own.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
      ch = static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    else if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
      ch = static_cast<char>('1' + (key.scancode - SDL_SCANCODE_1));
    else if (key.scancode == SDL_SCANCODE_0)
      ch = '0';
    // Shift is dropped and Alt beats Ctrl: Ctrl-Alt-Shift-Q becomes "A-q".
    if (ch) return named(std::string((key.mod & KMOD_ALT) ? "A-" : "C-") + ch, out);
  }
  return false;
}

// Takes one byte at a time. A character outside ASCII arrives as several UTF-8 bytes, all 0x80 or
// above, and each of them gives false.
bool sdl_text_key(char ch, PcKey& out) {
  if (ch == ' ') return named("Space", out);
  if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E) return false;
  return named(std::string(1, ch), out);
}

}  // namespace pc
