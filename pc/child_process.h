// Starting a child process the way this PC starts them all: the words of a
// command text, and the signal state the child begins with.
#pragma once

#include <spawn.h>

#include <string>

namespace pc {

// Splits a command text at blanks and tabs into words: no shell, no
// quoting. Returns the number of words (at most `max_words`).
int split_command_words(const std::string& text, std::string* words, int max_words);

// Initialises `attr` so that the child starts with the signals a program
// expects (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE) at their defaults and
// none blocked, whatever this program ignores or holds back meanwhile.
// `flags` adds further POSIX_SPAWN_ flags (a process group, say).
void init_child_attributes(posix_spawnattr_t& attr, short flags = 0);

}  // namespace pc
