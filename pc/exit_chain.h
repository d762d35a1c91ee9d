// The exit chain: procedures run on every end of the program, newest first,
// whether it ends normally, with an exit code, or by SIGINT, SIGTERM, SIGHUP
// or SIGQUIT. The machine's own end (the snapshot, the terminal given back)
// is the oldest procedure of the chain, so it runs last.
#pragma once

#include <cstdint>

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
// at the next wait: every wait of the platform calls this. A noted stop
// (Ctrl-Z) stops the program for the shell and returns once it goes on; a
// noted end runs the exit chain and ends with 128 + the signal, an
// interrupt (SIGINT, Ctrl-C) first through the program's interrupt handler.
void check_signals();
// True while a signal or a key of job control waits for check_signals.
bool signal_pending();
int pending_signal();  // the signal noted, 0 when none

// The keys that a terminal in its cooked modes turns into signals reach a
// raw one's program as keys: Ctrl-C (SIGINT), Ctrl-\ (SIGQUIT) and Ctrl-Z
// (the shell's stop). The keyboard buffer hands every key here first; these
// three are noted as those signals (true: the key is taken) and act at the
// next wait, whatever state the program is in.
bool take_job_control_key(uint8_t ch, uint8_t scan);
bool is_job_control_key(uint8_t ch, uint8_t scan);  // one of the three, noting nothing

// What a noted stop does: the machine sets it to stop through its host.
void set_stop_handler(void (*stop)());

// What an interrupt does before the program ends with 130 (the DOS Ctrl-C
// handler of the program): nullptr for none. A handler that ends the
// program itself does not come back.
void set_interrupt_handler(void (*handler)());

// What gives the terminal back at once, without the exit chain: on a second
// signal while the first is handled, on a fatal signal, and for an end at
// once while the program's memory may not be valid. Set by the machine's
// start-up; it does only what is safe inside a signal handler.
void set_host_restore(void (*restore)());
void restore_host_now();

// For the machine's start-up.
void install_signal_handlers();

}  // namespace pc
