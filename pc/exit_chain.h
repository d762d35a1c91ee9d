// The exit chain: procedures run on every end of the program, newest first,
// whether it ends normally, with an exit code, or by SIGINT, SIGTERM or
// SIGHUP. After the chain the host gives the terminal back.
#pragma once

namespace pc {

using ExitProc = void (*)();

void add_exit_proc(ExitProc proc);
void remove_exit_proc(ExitProc proc);

// Runs the exit chain, writes the snapshot if one is asked for, shuts the
// host down and ends the process with `code`.
[[noreturn]] void terminate(int code);

// Signals are noted by the handler and acted on here, outside the handler,
// at the next wait: every wait of the platform calls this.
void check_signals();
bool signal_pending();
int pending_signal();  // the signal noted, 0 when none

// For the machine's start-up.
void install_signal_handlers();
void run_exit_chain();

}  // namespace pc
