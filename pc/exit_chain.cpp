#include "pc/exit_chain.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace pc {
namespace {

ExitProc g_procs[kMaxExitProcs];
int g_proc_count = 0;
bool g_finished = false;
void (*g_restore)() = nullptr;
volatile sig_atomic_t g_signal = 0;

void on_signal(int sig) {
  if (g_signal != 0) {
    // A second signal while the first is being handled: give up politely.
    restore_host_now();
    _exit(128 + sig);
  }
  g_signal = sig;
}

}  // namespace

void add_exit_proc(ExitProc proc) {
  if (g_proc_count < kMaxExitProcs) g_procs[g_proc_count++] = proc;
}

void remove_exit_proc(ExitProc proc) {
  for (int i = 0; i < g_proc_count; ++i)
    if (g_procs[i] == proc) {
      for (int j = i; j + 1 < g_proc_count; ++j) g_procs[j] = g_procs[j + 1];
      --g_proc_count;
      return;
    }
}

ExitChainState set_aside_exit_chain() {
  ExitChainState chain;
  for (int i = 0; i < g_proc_count; ++i) chain.procs[i] = g_procs[i];
  chain.count = g_proc_count;
  chain.finished = g_finished;
  g_proc_count = 0;
  g_finished = false;
  return chain;
}

void bring_back_exit_chain(const ExitChainState& chain) {
  for (int i = 0; i < chain.count; ++i) g_procs[i] = chain.procs[i];
  g_proc_count = chain.count;
  g_finished = chain.finished;
}

void finish_program() {
  if (g_finished) return;
  g_finished = true;
  while (g_proc_count > 0) {
    ExitProc proc = g_procs[--g_proc_count];
    proc();
  }
}

void terminate(int code) {
  finish_program();
  std::exit(code);
}

bool signal_pending() { return g_signal != 0; }

int pending_signal() { return g_signal; }

void check_signals() {
  if (g_signal != 0) terminate(128 + g_signal);
}

void set_host_restore(void (*restore)()) { g_restore = restore; }

void restore_host_now() {
  if (g_restore) g_restore();
}

void install_signal_handlers() {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: waits return EINTR and look at the flag
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace pc
