#include "pc/host/terminal/terminal_stop.h"

#include <signal.h>

#include <cerrno>

#include "pc/monotonic_clock.h"

namespace pc {
namespace {

StopListener* g_held[2] = {nullptr, nullptr};  // [1] over [0]

StopListener* current() { return g_held[1] ? g_held[1] : g_held[0]; }

void on_stop(int);

void install_stop_handler() {
  struct sigaction sa = {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait returns and draws again
  sigaction(SIGTSTP, &sa, nullptr);
}

// The terminal goes back first; then the whole job stops, as it would on
// the terminal's own suspend key: a parent in the same process group (make,
// sh -c) stops with this program, so the shell gets the terminal back.
// Stopping only this process would leave such a parent waiting for it; and
// stopping the parent before the terminal is given back would let the shell
// take the terminal while this program still writes to it.
void on_stop(int) {
  int saved_errno = errno;
  if (StopListener* l = current()) l->leave_for_stop();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  clock_stops();
  kill(0, SIGTSTP);
  // Continued (SIGCONT, from the shell's fg or bg).
  clock_goes_on();
  install_stop_handler();
  if (StopListener* l = current()) l->enter_after_stop();
  errno = saved_errno;
}

}  // namespace

void give_terminal_back_now() {
  if (StopListener* l = current()) l->leave_for_stop();
}

void hold_terminal_for_stops(StopListener* listener) {
  if (current() == listener) return;
  if (!g_held[0]) g_held[0] = listener;
  else g_held[1] = listener;
  install_stop_handler();
}

void let_go_for_stops(StopListener* listener) {
  if (g_held[1] == listener) g_held[1] = nullptr;
  if (g_held[0] == listener) {
    g_held[0] = g_held[1];
    g_held[1] = nullptr;
  }
  // With no one left the handler stays: a stop still stops the whole job.
}

}  // namespace pc
