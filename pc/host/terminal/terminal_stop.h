// A stop from the shell (SIGTSTP: the shell's suspend key, or a program's
// own request) while a host draws in the terminal: the host that draws now
// gives the terminal back as the shell wants it, the process stops, and on
// continuing the host takes the terminal again and draws all anew. The text
// host holds the terminal; terminal graphics hold it over the text host
// while a program shows mode 13h.
#pragma once

namespace pc {

class StopListener {
 public:
  virtual ~StopListener() = default;
  // Called inside the signal handler: only calls that are safe there.
  virtual void leave_for_stop() = 0;
  virtual void enter_after_stop() = 0;
};

// `listener` answers stops from now on; the handler is installed with the
// first. At most two hold at once, the later over the earlier.
void hold_terminal_for_stops(StopListener* listener);
// `listener` answers no more; the one it held over answers again. With no
// one left, a stop still stops the whole job.
void let_go_for_stops(StopListener* listener);

// The host that holds the terminal gives it back now, with only what is
// safe inside a signal handler (the saved modes, fixed escape sequences
// written straight out): for an end at once, on a second or a fatal signal.
void give_terminal_back_now();

}  // namespace pc
