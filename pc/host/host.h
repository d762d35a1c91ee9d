// What a host backend does for the emulated PC: show the picture it is
// handed, bring keys into the keyboard buffer, keep time, and hand the real
// terminal or window to a child program. A host knows the picture and the
// keyboard buffer, never the machine; the programs never see a host.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>

#include "pc/host/picture.h"

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // Shows the picture; sends only what changed since the last one.
  virtual void present(const Picture& picture) = 0;

  // Waits until a key has been put into the keyboard buffer or `timeout_ms`
  // has passed (-1: no limit, 0: just look). Returns true when a key came.
  virtual bool wait_input(int timeout_ms) = 0;

  // Monotonic milliseconds.
  virtual uint64_t now_ms() = 0;

  // Lets `ms` milliseconds pass (keys that arrive meanwhile are buffered).
  virtual void sleep_ms(int ms) = 0;

  // Text rows the display has room for; the machine starts in the largest
  // text mode of its adapter that fits.
  virtual int rows_available() { return 25; }

  // Rings the bell (07h written to the console).
  virtual void beep() {}

  // True while keys of a script wait to be typed (the console then reads a
  // line from the keyboard rather than from standard input).
  virtual bool has_scripted_keys() const { return false; }

  // True for a host that draws in the terminal: the text host must give the
  // terminal up while it shows. A window leaves the terminal to the text host.
  virtual bool draws_in_terminal() const { return false; }

  // Gives the real terminal or window to a child process and takes it back.
  // `child_wrote_terminal`: the child wrote on the terminal itself (it does
  // not share this PC's screen), so what it left stays until more than a
  // prompt is drawn over it or a key comes.
  virtual void suspend() {}
  virtual void resume(bool child_wrote_terminal) { (void)child_wrote_terminal; }

  // The program stops for the shell's job control (SIGTSTP). A host that
  // holds the terminal gives it back on the stop signal, then stops the
  // whole process group, as the terminal's suspend key would, so that a
  // parent in the same job (make, sh -c) stops too and the shell takes the
  // terminal back; it takes the terminal again on SIGCONT.
  virtual void stop_for_shell() { raise(SIGTSTP); }

  // Hands the user a file this program has written (`path`, on this PC's
  // disk; its bytes from `from` on) under `name`, where the disk does not
  // outlive the program: the web page offers it as a download. Elsewhere
  // the file stays where it is.
  virtual void offer_file(const std::string& path, const std::string& name, uint64_t from) {
    (void)path;
    (void)name;
    (void)from;
  }

  // Puts the user's terminal or display back as it was; `last` is the
  // screen as the program ends. Called on every way out; safe to call twice.
  virtual void shutdown(const Picture& last) { (void)last; }
};

}  // namespace pc
