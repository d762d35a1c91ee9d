// What a host backend does for the emulated PC: show its picture, bring in
// keys, keep time, and hand the real terminal or window to a child program.
// The programs never see a host; a host never sees a program.
#pragma once

#include <cstdint>

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // Show the machine's picture (the text memory in a text mode, the frame
  // through the colour registers in mode 13h). Sends only what changed.
  virtual void present() = 0;

  // Wait until a key has been put into the keyboard buffer or `timeout_ms`
  // has passed (-1: no limit, 0: just look). Returns true when a key came.
  virtual bool wait_input(int timeout_ms) = 0;

  // Monotonic milliseconds.
  virtual uint64_t now_ms() = 0;

  // Let `ms` milliseconds pass (keys that arrive meanwhile are buffered).
  virtual void sleep_ms(int ms) = 0;

  // Rows of the largest text mode that fits the display (25, 43 or 50).
  virtual int fitting_rows() { return 25; }

  // Ring the bell (07h written to the console).
  virtual void beep() {}

  // The video mode changed (text <-> mode 13h, or the row count).
  virtual void mode_changed() {}

  // True for a host that draws in the terminal: the text host must give the
  // terminal up while it shows. A window leaves the terminal to the text host.
  virtual bool draws_in_terminal() const { return false; }

  // Give the real terminal/window to a child process and take it back.
  virtual void suspend() {}
  virtual void resume() {}

  // Put the user's terminal or display back as it was. Called on every way
  // out; must be safe to call twice.
  virtual void shutdown() {}
};

// The host that the settings choose for this process.
Host* make_host();

}  // namespace pc
