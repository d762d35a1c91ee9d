// The text screen in a real terminal: terminfo for the terminal's
// capabilities, a writer that sends only what changed, and a table-driven
// decoder that turns the terminal's key sequences into PC keys.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/host/host.h"
#include "pc/host/terminal/key_decoder.h"
#include "pc/host/terminal/screen_writer.h"
#include "pc/host/terminal/terminal_caps.h"
#include "pc/host/terminal/terminal_io.h"

namespace pc {

class TerminalHost : public Host {
 public:
  explicit TerminalHost(TerminalIo& io);
  // A host that owns its terminal (one opened on a pty).
  explicit TerminalHost(std::unique_ptr<TerminalIo> io);
  ~TerminalHost() override;

  // Takes the terminal over (raw mode, alternate screen); false when `io`
  // is no terminal.
  bool start();

  void present() override;
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override;
  void sleep_ms(int ms) override;
  int fitting_rows() override;
  void beep() override;
  void mode_changed() override;
  void suspend() override;
  void resume() override;
  void shutdown() override;

  const TerminalSetup& setup() const { return setup_; }
  TerminalIo& io() { return io_; }

  // For the stop signal: give the terminal back and take it again, with
  // calls that are safe inside a signal handler.
  void leave_for_stop();
  void enter_after_stop();

 private:
  void leave_last_screen();
  void end_kept_child_screen();
  void build_image(ScreenImage& image);
  // Reads keys for up to `timeout_ms`; returns when a key is in the BIOS
  // buffer if `until_key`.
  bool pump(int timeout_ms, bool until_key);
  void take_events();
  void read_size();
  void move_keys();
  void show_too_small();

  std::unique_ptr<TerminalIo> owned_io_;
  TerminalIo& io_;
  TerminalSetup setup_;
  ScreenWriter writer_;
  KeyDecoder decoder_;
  int esc_delay_ms_ = 25;
  int columns_ = 80, rows_ = 25;
  bool active_ = false;
  bool suspended_ = false;
  bool notice_shown_ = false;
  bool have_held_key_ = false;
  PcKey held_key_;
  uint64_t last_byte_ms_ = 0;
};

Host* make_terminal_host();

// A terminal host on an already open terminal (a pty), for benchmarks and
// tests; nullptr when `fd` is no terminal.
TerminalHost* make_terminal_host_on(int fd);

}  // namespace pc
