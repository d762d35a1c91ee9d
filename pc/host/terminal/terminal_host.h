// The text screen in a real terminal: terminfo for the terminal's
// capabilities, a writer that sends only what changed, and a table-driven
// decoder that turns the terminal's key sequences into PC keys.
#pragma once

#include "pc/host/host.h"

namespace pc {

Host* make_terminal_host();

}  // namespace pc
