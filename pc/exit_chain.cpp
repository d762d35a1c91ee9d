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
void (*g_stop)() = nullptr;
void (*g_interrupt)() = nullptr;
volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_stop_asked = 0;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The keys a cooked terminal turns into signals, by their PC codes; 0 for
// the shell's stop.
struct JobControlKey {
  uint8_t ch, scan;
  int signal;
};
const JobControlKey kJobControlKeys[] = {
    {0x03, 0x2E, SIGINT},   // Ctrl-C
    {0x1C, 0x2B, SIGQUIT},  // Ctrl-backslash
    {0x1A, 0x2C, 0},        // Ctrl-Z
};

const JobControlKey* job_control_key(uint8_t ch, uint8_t scan) {
  for (const JobControlKey& k : kJobControlKeys)
    if (k.ch == ch && k.scan == scan) return &k;
  return nullptr;
}

void on_signal(int sig) {
  if (g_signal != 0) {
    // A second signal while the first is being handled: the program may be
    // anywhere (inside the display's library, holding its locks), so only
    // what is safe here, then out.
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

bool signal_pending() { return g_signal != 0 || g_stop_asked != 0; }

int pending_signal() { return g_signal; }

void check_signals() {
  if (g_finished) return;  // the chain is running: a wait inside it ends nothing twice
  if (g_stop_asked && g_signal == 0) {
    g_stop_asked = 0;
    if (g_stop) g_stop();
  }
  int sig = g_signal;
  if (sig == 0) return;
  if (sig == SIGINT && g_interrupt) {
    void (*handler)() = g_interrupt;
    g_interrupt = nullptr;  // once: a wait inside it ends the program plainly
    handler();
  }
  terminate(128 + sig);
}

bool is_job_control_key(uint8_t ch, uint8_t scan) { return job_control_key(ch, scan) != nullptr; }

bool take_job_control_key(uint8_t ch, uint8_t scan) {
  const JobControlKey* k = job_control_key(ch, scan);
  if (!k) return false;
  if (k->signal == 0) g_stop_asked = 1;
  else if (g_signal == 0) g_signal = k->signal;
  return true;
}

void set_stop_handler(void (*stop)()) { g_stop = stop; }

void set_interrupt_handler(void (*handler)()) { g_interrupt = handler; }

void set_host_restore(void (*restore)()) { g_restore = restore; }

void restore_host_now() {
  if (g_restore) g_restore();
}

void install_signal_handlers() {
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: waits return EINTR and look at the flag
  for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace pc
