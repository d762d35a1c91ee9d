// The host backend that the settings choose for a program.
#pragma once

#include <memory>
#include <string>

#include "pc/host/host.h"
#include "pc/settings.h"

namespace pc {

// VELLUM_DISPLAY=headless stays headless; otherwise text modes go to the
// terminal and mode 13h, at the first picture of it, to an SDL window when a
// display is there (and allowed), else to terminal graphics. `program`
// names the program in messages and window titles. With no terminal, keys
// come from the key script; when there is none and `keys_needed`, the
// program stops with one line on standard error, exit status 2.
std::unique_ptr<Host> make_host(const Settings& settings, const std::string& program, bool keys_needed = false);

// A headless host without keys, for a program that shows nothing.
std::unique_ptr<Host> make_headless_host(const std::string& program);

// The terminal given back at once with only what is safe inside a signal
// handler (its saved modes, fixed escape sequences written straight out);
// a window goes with the process. For the ends that cannot run the exit
// chain: a second signal, a fatal one, an end while memory is not valid.
void give_display_back_now();

}  // namespace pc
