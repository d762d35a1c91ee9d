// The exit chain: procedures run on every end of the program, newest first,
// whether it ends normally, with an exit code, or by SIGINT, SIGTERM or
// SIGHUP. The machine's own end (the snapshot, the terminal given back) is
// the oldest procedure of the chain, so it runs last.
#pragma once

namespace pc {

using ExitProc = void (*)();

constexpr int kMaxExitProcs = 16;

// A program's exit chain, as a program run inside this one (the web page's
// children) sets it aside for its own and brings it back at its end.
struct ExitChainState {
  ExitProc procs[kMaxExitProcs] = {};
  int count = 0;
  bool finished = false;
};
ExitChainState set_aside_exit_chain();  // the chain is empty and unfinished afterwards
void bring_back_exit_chain(const ExitChainState& chain);

void add_exit_proc(ExitProc proc);
void remove_exit_proc(ExitProc proc);

// Runs the exit chain, once: later calls do nothing.
void finish_program();

// Runs the exit chain and ends the process with `code`.
[[noreturn]] void terminate(int code);

// Signals are noted by the handler and acted on here, outside the handler,
// at the next wait: every wait of the platform calls this.
void check_signals();
bool signal_pending();
int pending_signal();  // the signal noted, 0 when none

// What gives the terminal back at once, without the exit chain: on a second
// signal while the first is handled, and for an end at once while the
// program's memory may not be valid. Set by the machine's start-up; it must
// be safe inside a signal handler.
void set_host_restore(void (*restore)());
void restore_host_now();

// For the machine's start-up.
void install_signal_handlers();

}  // namespace pc
