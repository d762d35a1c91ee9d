// The host of tests and of VELLUM_DISPLAY=headless: a virtual clock, so that
// delays and retrace waits take no real time, and keys from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "pc/host/host.h"
#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"

namespace pc {

class HeadlessHost : public Host {
 public:
  // `script`: keys as VELLUM_KEYS gives them. An unknown key name ends the
  // program with a message (exit status 2). `program` names the program in
  // messages; `scripted` says that the keys were meant to come from a
  // script (rather than that there was no terminal to read them from).
  explicit HeadlessHost(const std::string& script = "", const std::string& program = "", bool scripted = true);

  // Adds keys to the end of the script; false (and nothing added) for an
  // unknown key name, whose text is then in `error`.
  bool add_keys(const std::string& script, std::string* error = nullptr);
  // Adds one key as the keyboard BIOS would deliver it, for keys that have
  // no name in a script (characters from 80h up, control characters).
  void add_key(PcKey key);

  void present(const Picture&) override { ++presents_; }
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override { return now_; }
  void sleep_ms(int ms) override;
  void beep() override { ++beeps_; }
  int rows_available() override { return 50; }
  bool has_scripted_keys() const override { return !script_.empty(); }
  // A stop for the shell is counted, not made: the test process goes on.
  void stop_for_shell() override { ++stops_; }

  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  int stops() const { return stops_; }
  size_t keys_left() const { return script_.size(); }

 private:
  struct TimedKey {
    uint64_t at;
    PcKey key;
    bool is_mouse = false;
    MouseEvent mouse;
  };
  bool deliver_due();
  const char* program() const { return program_.empty() ? "program" : program_.c_str(); }

  std::deque<TimedKey> script_;
  std::string program_;
  bool scripted_;
  uint64_t now_ = 0;
  uint64_t script_time_ = 0;  // arrival time of the next key added
  int presents_ = 0;
  int beeps_ = 0;
  int stops_ = 0;
};

// Parses a key script: tokens separated by blanks; a printable character, a
// key name with optional S-, C-, A- prefixes, +N (N virtual milliseconds
// pass before the next key), or a mouse event: WheelUp, WheelDown,
// Click:COLUMN,ROW (1-based on the screen). False with a message in `error`
// on a bad token.
struct ScriptItem {
  bool is_pause = false;
  int pause_ms = 0;
  PcKey key;
  bool is_mouse = false;
  MouseEvent mouse;
};
bool parse_key_script(const std::string& script, std::deque<ScriptItem>& items, std::string& error);

}  // namespace pc
