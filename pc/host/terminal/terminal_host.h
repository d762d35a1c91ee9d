// The text screen in a real terminal: terminfo for the terminal's
// capabilities, a writer that sends only what changed, and the key reader
// that turns the terminal's key sequences into PC keys.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/host/host.h"
#include "pc/host/terminal/key_reader.h"
#include "pc/host/terminal/screen_writer.h"
#include "pc/host/terminal/terminal_caps.h"
#include "pc/host/terminal/terminal_io.h"
#include "pc/host/terminal/terminal_stop.h"
#include "pc/settings.h"

namespace pc {

class TerminalHost : public Host, public StopListener {
 public:
  // `colours`: the colour depth VELLUM_COLORS asks for (Guess: terminfo's).
  TerminalHost(TerminalIo& io, ColourDepth colours);
  // A host that owns its terminal (one opened on a pty).
  TerminalHost(std::unique_ptr<TerminalIo> io, ColourDepth colours);
  ~TerminalHost() override;

  // Takes the terminal over (raw mode, alternate screen); false when `io`
  // is no terminal.
  bool start();

  void present(const Picture& picture) override;
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override;
  void sleep_ms(int ms) override;
  int rows_available() override { return rows_; }
  void beep() override;
  void suspend() override;
  void resume(bool child_wrote_terminal) override;
  void shutdown(const Picture& last) override;

  // The cell of the text screen (0-based) under the terminal's cell
  // `term_col`, `term_row` (0-based): the screen stands centred in a larger
  // terminal. False outside the screen, and while no text screen is shown.
  bool screen_cell_at(int term_col, int term_row, int& col, int& row) const;

  const TerminalSetup& setup() const { return setup_; }
  TerminalIo& io() { return io_; }

  // For the stop signal: give the terminal back and take it again, with
  // calls that are safe inside a signal handler.
  void leave_for_stop() override;
  void enter_after_stop() override;

 private:
  // Draws `picture` and uses up its scroll hints.
  void show(Picture& picture);
  void leave_last_screen(const Picture& last);
  void end_kept_child_screen();
  // Reads keys for up to `timeout_ms`; returns when a key is in the BIOS
  // buffer if `until_key`.
  bool pump(int timeout_ms, bool until_key);
  void take_events();
  void read_size();
  void show_too_small(int text_rows);
  // The screen's cell under a mouse event's terminal cell; false off it.
  bool screen_place(MouseEvent& event) const;
  void report_mouse(bool on);

  std::unique_ptr<TerminalIo> owned_io_;
  TerminalIo& io_;
  ColourDepth colours_;
  TerminalSetup setup_;
  ScreenWriter writer_;
  KeyReader keys_;
  Picture last_;               // the picture last handed over
  bool have_picture_ = false;
  uint32_t mode_changes_seen_ = 0;
  uint32_t repaints_seen_ = 0;
  bool mouse_reporting_ = false;  // the terminal reports clicks and the wheel
  int columns_ = 80, rows_ = 25;
  bool active_ = false;
  bool suspended_ = false;
  bool notice_shown_ = false;
  // A child that does not share the screen wrote on the terminal: what it
  // left stays until more than a prompt is drawn over it or a key is read.
  bool keeping_child_screen_ = false;
};

// The terminal host on the process's terminal; nullptr when there is none
// or it cannot be taken over.
Host* make_terminal_host(ColourDepth colours);

// A terminal host on an already open terminal (a pty), for benchmarks and
// tests; nullptr when `fd` is no terminal.
TerminalHost* make_terminal_host_on(int fd, ColourDepth colours = ColourDepth::Guess);

}  // namespace pc
