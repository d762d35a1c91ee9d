// Mode 13h in a terminal without a display: the frame drawn with half-block
// characters in direct colour, scaled to fit, only changed cells sent and
// at most 30 pictures a second; keys decoded from the terminal's bytes.
// The terminal is taken in resume() and given back in suspend() and
// shutdown(), so it can take turns with the text host on the same terminal.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/host/host.h"
#include "pc/host/terminal/key_reader.h"
#include "pc/host/terminal/terminal_io.h"
#include "pc/host/terminal/terminal_stop.h"
#include "pc/host/termgfx/halfblock_picture.h"
#include "pc/settings.h"

namespace pc {

class TermGfxHost : public Host, public StopListener {
 public:
  explicit TermGfxHost(TerminalIo& io, bool palette256 = false);
  ~TermGfxHost() override;

  void present(const Picture& picture) override;
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override;
  void sleep_ms(int ms) override;
  void beep() override;
  bool draws_in_terminal() const override { return true; }
  void suspend() override;
  void resume(bool child_wrote_terminal) override;
  void shutdown(const Picture& last) override;

  uint64_t pictures_drawn() const { return pictures_; }

  // A stop from the shell while the picture is shown: the terminal as the
  // shell wants it, and on continuing the picture drawn all anew.
  void leave_for_stop() override;
  void enter_after_stop() override;

 private:
  void draw();
  bool terminal_behind() const;
  // Reads and decodes keys for up to `timeout_ms`; stops early at a key
  // when `until_key`. Draws a held-back picture when it falls due.
  bool pump(int timeout_ms, bool until_key);

  TerminalIo& io_;
  bool palette256_;
  bool active_ = false;
  KeyReader keys_;
  Picture picture_;            // the picture last handed over
  bool have_picture_ = false;
  std::vector<HalfBlockCell> shown_, wanted_;
  std::vector<uint32_t> rgb_;
  std::string out_;
  HalfBlockLayout layout_;
  int columns_ = 0, rows_ = 0;
  bool held_back_ = false;  // a present came too soon after the last picture
  uint64_t last_draw_ms_ = 0;
  uint64_t pictures_ = 0;
  volatile sig_atomic_t redraw_after_stop_ = 0;
};

// The terminal-graphics host on the process's terminal; nullptr when there
// is none. `colours`: VELLUM_COLORS (256 draws from the 256-colour palette).
Host* make_termgfx_host(ColourDepth colours);

}  // namespace pc
