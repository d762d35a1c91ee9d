// Keys of the SDL window as PC keys: the window's key events, by SDL
// scancode and modifiers, through the same key names as the key scripts.
#pragma once

#include <SDL.h>

#include "pc/keyboard/keyboard.h"

namespace pc {

// The PC key of a key press that is not plain text (cursor and function
// keys, Enter, Esc, Tab, Backspace, and anything with Ctrl or Alt). False
// for plain typing keys, whose character comes with the text input event.
bool sdl_special_key(const SDL_Keysym& key, PcKey& out);

// The PC key of a typed character (from a text input event); false for
// characters the PC keyboard cannot type.
bool sdl_text_key(char ch, PcKey& out);

}  // namespace pc
