// The colour depth and the take-over sequences chosen for each terminal.
#include "pc/host/terminal/terminal_caps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pc {
namespace {

// Checks how the facts known about a terminal turn into a colour depth and into the sequences that
// take it over and give it back. Most cases fill a TerminalFacts by hand through this helper,
// which marks the entry as found and grants a scroll region, then pass it to choose_colour_depth
// or make_terminal_setup and compare the result. The last test sets TERM and reads the real
// terminfo, so it needs the xterm-256color and tmux-256color entries on the machine.
TerminalFacts facts(const char* term, int colours, const char* colorterm = nullptr, bool tmux = false) {
  TerminalFacts f;
  f.term = term;
  f.colorterm = colorterm;
  f.in_tmux = tmux;
  f.found = true;
  f.colours = colours;
  f.scroll_region = true;
  return f;
}

TEST(TerminalCaps, ColourDepthGuessAndOverride) {
  struct Case {
    TerminalFacts f;
    ColourDepth wanted, chosen;
  };
  TerminalFacts unknown;
  unknown.term = "frobterm";
  // With Guess, a COLORTERM of truecolor or 24bit lifts 256 colours to Direct, and tmux lifts 8
  // colours to Palette256. No colours means Mono, but an unknown terminal gets Basic16. A wanted
  // depth other than Guess wins, even below what the terminal offers.
  const Case cases[] = {
      {facts("xterm-256color", 256, "truecolor"), ColourDepth::Guess, ColourDepth::Direct},
      {facts("xterm-256color", 256, "24bit"), ColourDepth::Guess, ColourDepth::Direct},
      {facts("xterm-256color", 256), ColourDepth::Guess, ColourDepth::Palette256},
      {facts("screen", 8, nullptr, true), ColourDepth::Guess, ColourDepth::Palette256},
      {facts("linux", 8), ColourDepth::Guess, ColourDepth::Basic8},
      {facts("xterm-16color", 16), ColourDepth::Guess, ColourDepth::Basic16},
      {facts("vt100", 0), ColourDepth::Guess, ColourDepth::Mono},
      {unknown, ColourDepth::Guess, ColourDepth::Basic16},
      {facts("xterm-256color", 256, "truecolor"), ColourDepth::Basic16, ColourDepth::Basic16},
      {facts("linux", 8), ColourDepth::Mono, ColourDepth::Mono},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_colour_depth(c.f, c.wanted), c.chosen) << c.f.term << " " << (c.f.colorterm ? c.f.colorterm : "");
}

TEST(TerminalCaps, EverythingTakenOverIsGivenBack) {
  TerminalFacts x = facts("xterm-256color", 256);
  std::snprintf(x.enter_ca, sizeof x.enter_ca, "\x1b[?1049h");
  std::snprintf(x.leave_ca, sizeof x.leave_ca, "\x1b[?1049l");
  x.cursor_styles = true;
  TerminalSetup s = make_terminal_setup(x, ColourDepth::Guess);
  std::string enter = s.enter, leave = s.leave;
  EXPECT_NE(enter.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(enter.find("\x1b[?1036h"), std::string::npos) << "Alt must arrive as an ESC prefix";
  EXPECT_NE(enter.find("\x1b[?7l"), std::string::npos);
  // Each mode changed on entry needs its counterpart here, or the shell inherits it. The final r
  // in ?1036r restores the saved mode instead of forcing it off. The failure message skips the ESC
  // byte so that it prints readably.
  for (const char* back : {"\x1b[?1049l", "\x1b[?1036r", "\x1b[?7h", "\x1b[?25h", "\x1b[0m", "\x1b[r", "\x1b[0 q"})
    EXPECT_NE(leave.find(back), std::string::npos) << back + 1;
  EXPECT_EQ(s.caps.cursor_shapes, CursorShapes::Decscusr);

  // The console has no alternate screen: the screen is cleared on the way out.
  TerminalSetup console = make_terminal_setup(facts("linux", 8), ColourDepth::Guess);
  std::string console_leave = console.leave;
  EXPECT_NE(console_leave.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(console_leave.find("\x1b[?0c"), std::string::npos);
  // Mode 1036 belongs to xterm, so the console must not be sent it.
  EXPECT_EQ(std::string(console.enter).find("1036"), std::string::npos);
  EXPECT_EQ(console.keys, kConsoleKeys);
}

// REP where terminfo has it; inside tmux only for ASCII, which is all tmux
// repeats.
TEST(TerminalCaps, RepeatFollowsTerminfoAndTmux) {
  TerminalFacts x = facts("xterm-256color", 256);
  EXPECT_EQ(make_terminal_setup(x, ColourDepth::Guess).caps.repeats, Repeats::None);
  // One fact changes at a time on the same x, so each new answer comes from that fact alone.
  x.repeat_glyph = true;
  EXPECT_EQ(make_terminal_setup(x, ColourDepth::Guess).caps.repeats, Repeats::Any);
  x.in_tmux = true;
  EXPECT_EQ(make_terminal_setup(x, ColourDepth::Guess).caps.repeats, Repeats::Ascii);
  TerminalFacts unknown;
  unknown.term = "frobterm";
  EXPECT_EQ(make_terminal_setup(unknown, ColourDepth::Guess).caps.repeats, Repeats::None);
}

TEST(TerminalCaps, TerminfoIsRead) {
  const char* old = std::getenv("TERM");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards old only tells
  // whether TERM was set at all.
  std::string saved = old ? old : "";
  setenv("TERM", "xterm-256color", 1);
  TerminalFacts f = read_terminal_facts(-1);
  ASSERT_TRUE(f.found) << "terminfo has no xterm-256color";
  EXPECT_EQ(f.colours, 256);
  EXPECT_TRUE(f.erase_uses_background);
  EXPECT_TRUE(f.scroll_region);
  EXPECT_TRUE(f.insert_delete_lines);
  EXPECT_TRUE(f.repeat_glyph);
  EXPECT_STREQ(f.enter_ca, "\x1b[?1049h\x1b[22;0;0t");
  setenv("TERM", "tmux-256color", 1);
  TerminalFacts tmux = read_terminal_facts(-1);
  EXPECT_FALSE(tmux.erase_uses_background);
  EXPECT_TRUE(tmux.insert_delete_lines);
  if (old)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
}

}  // namespace
}  // namespace pc
