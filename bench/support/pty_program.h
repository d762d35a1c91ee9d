// A program started on a fresh pseudo terminal of 80 x 25, as the benches
// that read what a program sends to its terminal start one.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// Starts `argv` with TERM=xterm-256color, after `prepare` has set the rest
// of its environment in the child; the pid, or -1 when it cannot. `master`
// is the terminal's other end.
template <typename Prepare>
pid_t start_on_pty(const std::vector<std::string>& argv, int& master, Prepare prepare) {
  winsize ws = {};
  ws.ws_col = 80;
  ws.ws_row = 25;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid != 0) return pid;
  setenv("TERM", "xterm-256color", 1);
  prepare();
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

inline pid_t start_on_pty(const std::vector<std::string>& argv, int& master) {
  return start_on_pty(argv, master, [] {});
}

}  // namespace bench
