// Starting a child process the way this PC starts them all: the words of a
// command text, and the signal state the child begins with.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>

namespace pc {

// Splits a command text at blanks and tabs into words: no shell, no
// quoting. Returns the number of words (at most `max_words`).
int split_command_words(const std::string& text, std::string* words, int max_words);

// Starts the program file `path` (no PATH search) with `argv` and this
// program's environment, the signals as init_child_attributes sets them
// (defaults, none blocked), in this program's process group, and tied to
// this process: when this process dies, however it dies (SIGKILL too), the
// child gets SIGTERM. posix_spawn has no way to ask for that, so the child
// is forked and asks the kernel for it (a parent-death signal) before its
// exec; one whose parent is already gone by then does not run at all.
// Returns 0, or the errno of the start as posix_spawn reports it.
int spawn_tied_child(pid_t& pid, const char* path, char* const argv[]);

// Initialises `attr` so that the child starts with the signals a program
// expects (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE) at their defaults and
// none blocked, whatever this program ignores or holds back meanwhile.
// `flags` adds further POSIX_SPAWN_ flags (a process group, say).
void init_child_attributes(posix_spawnattr_t& attr, short flags = 0);

}  // namespace pc
