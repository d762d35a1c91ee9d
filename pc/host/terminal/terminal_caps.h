// What the user's terminal can do, from terminfo (through ncurses) and the
// environment (TERM, COLORTERM, TMUX), and the sequences that take it over
// and give it back.
#pragma once

#include "pc/host/terminal/key_sequences.h"
#include "pc/host/terminal/screen_writer.h"
#include "pc/settings.h"

namespace pc {

struct TerminalSetup {
  TerminalCaps caps;
  KeyFlavour keys = kXtermKeys;
  char enter[192] = {};  // sent on start and after a child or a stop: alternate screen, Alt as ESC, no autowrap
  char leave[192] = {};  // sent on every way out: everything `enter` changed, put back
  char hand_over[192] = {};  // to a child that does not share our screen: `leave` but stay on this screen
  char take_back[192] = {};  // from such a child: `enter` but keep what it left on the screen
};

// What terminfo says about a terminal type, and what the environment adds.
struct TerminalFacts {
  const char* term = nullptr;       // TERM
  const char* colorterm = nullptr;  // COLORTERM
  bool in_tmux = false;             // TMUX is set
  bool found = false;               // terminfo knows TERM
  int colours = 0;                  // terminfo's colors
  bool direct_colour = false;       // terminfo's RGB flag
  bool erase_uses_background = false;  // bce
  bool scroll_region = false;       // csr
  bool insert_delete_lines = false; // il1 and dl1
  bool repeat_glyph = false;         // rep
  bool cursor_styles = false;       // Ss (DECSCUSR)
  char enter_ca[64] = {}, leave_ca[64] = {};  // smcup, rmcup
  char cursor_style_reset[32] = {};           // Se
};

// Reads terminfo for TERM (for the terminal on `fd`) and the environment.
TerminalFacts read_terminal_facts(int fd);

// The colour depth to use: VELLUM_COLORS when it says, else the best guess.
ColourDepth choose_colour_depth(const TerminalFacts& facts, ColourDepth wanted);

// Everything the terminal host needs from the facts; the size is filled in
// by the caller.
TerminalSetup make_terminal_setup(const TerminalFacts& facts, ColourDepth wanted);

}  // namespace pc
