#include "pc/host/terminal/terminal_caps.h"

#include <cstdlib>
#include <cstring>

// terminfo's header defines many short macros; it comes last.
#include <curses.h>
#include <term.h>

namespace pc {
namespace {

void copy_cap(char* out, size_t capacity, const char* cap) {
  if (!cap || cap == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(cap);
  if (n >= capacity) return;  // implausibly long: leave it out
  std::memcpy(out, cap, n + 1);
}

const char* string_cap(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  return (s && s != reinterpret_cast<const char*>(-1)) ? s : nullptr;
}

bool starts_with(const char* s, const char* prefix) { return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

void append(char* out, size_t capacity, const char* s) {
  size_t used = std::strlen(out), n = std::strlen(s);
  if (used + n < capacity) std::memcpy(out + used, s, n + 1);
}

}  // namespace

TerminalFacts read_terminal_facts(int fd) {
  TerminalFacts f;
  f.term = std::getenv("TERM");
  f.colorterm = std::getenv("COLORTERM");
  const char* tmux = std::getenv("TMUX");
  f.in_tmux = tmux && *tmux;
  int error = 0;
  if (f.term && *f.term && setupterm(const_cast<char*>(f.term), fd, &error) == OK) {
    f.found = true;
    f.colours = tigetnum(const_cast<char*>("colors"));
    // RGB is terminfo's flag for direct colour; Tc is the one tmux and its
    // descendants use.
    f.direct_colour = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
    f.erase_uses_background = tigetflag(const_cast<char*>("bce")) > 0;
    f.scroll_region = string_cap("csr") != nullptr;
    f.insert_delete_lines = string_cap("il1") != nullptr && string_cap("dl1") != nullptr;
    f.repeat_glyph = string_cap("rep") != nullptr;
    f.cursor_styles = string_cap("Ss") != nullptr;
    copy_cap(f.enter_ca, sizeof f.enter_ca, string_cap("smcup"));
    copy_cap(f.leave_ca, sizeof f.leave_ca, string_cap("rmcup"));
    copy_cap(f.cursor_style_reset, sizeof f.cursor_style_reset, string_cap("Se"));
    del_curterm(cur_term);
  }
  return f;
}

ColourDepth choose_colour_depth(const TerminalFacts& f, ColourDepth wanted) {
  if (wanted != ColourDepth::Guess) return wanted;
  if (f.colorterm && (std::strcmp(f.colorterm, "truecolor") == 0 || std::strcmp(f.colorterm, "24bit") == 0))
    return ColourDepth::Direct;
  if (f.direct_colour || f.colours >= 0x1000000) return ColourDepth::Direct;
  if (f.colours >= 256) return ColourDepth::Palette256;
  if (f.in_tmux) return ColourDepth::Palette256;  // tmux draws 256 colours whatever TERM it is given
  if (starts_with(f.term, "linux")) return ColourDepth::Basic8;
  if (f.colours >= 16) return ColourDepth::Basic16;
  if (f.colours >= 8) return ColourDepth::Basic8;
  if (!f.found) return ColourDepth::Basic16;  // an unknown TERM: most terminals are ANSI ones
  return ColourDepth::Mono;
}

TerminalSetup make_terminal_setup(const TerminalFacts& f, ColourDepth wanted) {
  TerminalSetup s;
  s.caps.depth = choose_colour_depth(f, wanted);
  bool console = starts_with(f.term, "linux");
  // tmux erases to the current background although its terminfo says not.
  s.caps.erase_uses_background = f.found ? (f.erase_uses_background || f.in_tmux) : true;
  s.caps.scroll_region = f.found ? f.scroll_region : true;
  s.caps.insert_delete_lines = f.found ? f.insert_delete_lines : true;  // every ANSI terminal has them
  // REP where terminfo has it; tmux repeats only ASCII characters.
  s.caps.repeats = !f.found || !f.repeat_glyph ? Repeats::None : f.in_tmux ? Repeats::Ascii : Repeats::Any;
  s.caps.cursor_shapes = console ? CursorShapes::LinuxConsole
                         : (f.cursor_styles || !f.found) ? CursorShapes::Decscusr
                                                          : CursorShapes::None;
  s.keys = key_flavour_for_term(f.term);
  bool xterm = starts_with(f.term, "xterm");

  const char* enter_ca = f.found ? f.enter_ca : "\x1b[?1049h";
  const char* leave_ca = f.found ? f.leave_ca : "\x1b[?1049l";
  append(s.enter, sizeof s.enter, enter_ca);
  if (xterm) append(s.take_back, sizeof s.take_back, "\x1b[?1036s\x1b[?1036h");  // Alt sends ESC, as before afterwards
  append(s.take_back, sizeof s.take_back, "\x1b[?7l");                          // no autowrap: the last column is safe
  append(s.enter, sizeof s.enter, s.take_back);

  append(s.leave, sizeof s.leave, "\x1b[r\x1b[0m\x1b[?7h");
  if (s.caps.cursor_shapes == CursorShapes::LinuxConsole)
    append(s.leave, sizeof s.leave, "\x1b[?0c");
  else if (s.caps.cursor_shapes == CursorShapes::Decscusr)
    append(s.leave, sizeof s.leave, f.cursor_style_reset[0] ? f.cursor_style_reset : "\x1b[0 q");
  append(s.leave, sizeof s.leave, "\x1b[?25h");
  if (xterm) append(s.leave, sizeof s.leave, "\x1b[?1036r");
  append(s.hand_over, sizeof s.hand_over, s.leave);
  if (*leave_ca)
    append(s.leave, sizeof s.leave, leave_ca);
  else
    append(s.leave, sizeof s.leave, "\x1b[H\x1b[2J");  // no alternate screen: do not leave our picture behind
  return s;
}

}  // namespace pc
