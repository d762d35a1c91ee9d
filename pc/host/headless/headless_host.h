// The host of tests and of VELLUM_DISPLAY=headless: a virtual clock, so that
// delays and retrace waits take no real time, and keys from a script.
//
// The script is typed once, also across a child program. While a child
// runs (suspend to resume), the keys still to come are handed to it through
// a small shared record named by VELLUM_KEYS_FD: a child that is a program
// of this PC takes its keys from there instead of from VELLUM_KEYS, and
// notes in the record, key by key, how many it took and how much virtual
// time it has spent. Afterwards the parent goes on with the keys the child
// did not take, its clock moved on by the child's time. A child that
// crashes has noted what it took up to then; one that is no program of this
// PC takes none.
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
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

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
  // The keys go to the child and what it left comes back.
  void suspend() override;
  void resume(bool child_wrote_terminal) override;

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
  struct HandOver;
  bool deliver_due();
  const char* program() const { return program_.empty() ? "program" : program_.c_str(); }
  // Takes the keys a parent handed over; false when there is no valid record.
  bool take_handed_keys(const char* fd_text);
  // Notes in the parent's record what this program has taken and spent.
  void report_to_parent();

  std::deque<TimedKey> script_;
  std::string program_;
  bool scripted_;
  uint64_t now_ = 0;
  uint64_t script_time_ = 0;  // arrival time of the next key added
  int presents_ = 0;
  int beeps_ = 0;
  int stops_ = 0;
  HandOver* parent_record_ = nullptr;  // mapped record of the parent, when a child
  size_t parent_record_bytes_ = 0;
  uint32_t taken_ = 0;                 // keys taken from the script, for that record
  int child_record_fd_ = -1;           // the record handed to a running child
  bool had_fd_variable_ = false;       // VELLUM_KEYS_FD before the hand-over
  std::string old_fd_variable_;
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
