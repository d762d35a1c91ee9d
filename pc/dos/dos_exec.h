// Running a child program (DOS function 4Bh, sub-function 00h) and ending
// the process at once (4Ch without the exit chain).
#pragma once

#include <cstdint>
#include <string>

namespace pc::dos {

// Runs the program at the DOS name `path` with `command_line` split at
// blanks and tabs into its arguments: no shell sees either. The child inherits the
// environment and gets the terminal (the host is suspended and resumed
// around it); it is always waited for, and it ends with this process
// however this process ends (spawn_tied_child). Returns 0 when the child ran (its own
// exit code is not collected) or the DOS error code of the start.
//
// SIGTERM or SIGHUP arriving meanwhile is passed on to the child and stays
// noted for the caller: the wait never acts on a signal itself, because the
// caller's memory may be swapped out. SIGINT and SIGQUIT from the keyboard
// belong to the child, as with any shell: the caller ignores them meanwhile.
uint16_t exec_program(const std::string& path, const std::string& command_line);

// Ends the process with `code` at once: the exit chain does not run (the
// program's memory may not be valid), only the terminal is given back.
// `last_words`, when given, go to stderr after that as one line: the user
// reads them on the restored terminal.
[[noreturn]] void terminate_now(int code, const std::string& last_words = std::string());

}  // namespace pc::dos
