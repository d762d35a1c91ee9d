#include "pc/machine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "pc/bios/video_bios.h"
#include "pc/dos/memory_block.h"
#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host/host.h"
#include "pc/printer/printer_port.h"
#include "pc/text/shared_screen.h"
#include "pc/text/text_snapshot.h"

namespace pc {
namespace {

Machine* g_machine = nullptr;
bool g_finished = false;

}  // namespace

void finish_program() {
  if (g_finished || !g_machine) return;
  g_finished = true;
  run_exit_chain();
  publish_screen_state();
  note_shared_screen_exit();
  if (!g_machine->settings.snapshot.empty()) write_snapshot(g_machine->settings.snapshot);
  if (g_machine->host) g_machine->host->shutdown();
}

namespace {

void finish() { finish_program(); }

// A fatal error still gives the terminal back before the default action.
void on_fatal(int sig) {
  if (g_machine) {
    publish_screen_state();
    note_shared_screen_exit();
  }
  if (g_machine && g_machine->host) g_machine->host->shutdown();
  signal(sig, SIG_DFL);
  raise(sig);
}

void start_text_mode(Machine& m, int rows) {
  set_video_mode(m.settings.adapter == Adapter::Mono ? 7 : 3);
  if (rows != 25) set_text_rows(rows);
}

}  // namespace

Machine::Machine() = default;
Machine::~Machine() = default;

Machine& machine() {
  if (!g_machine) {
    std::fputs("internal error: no machine (pc::boot or pc::MachineGuard missing)\n", stderr);
    std::abort();
  }
  return *g_machine;
}

bool has_machine() { return g_machine != nullptr; }

void boot(int argc, char** argv) {
  g_machine = new Machine();
  Machine& m = *g_machine;
  m.program_name = argc > 0 && argv[0] ? argv[0] : "";
  m.settings = settings_from_environment();
  m.host.reset(make_host());
  install_signal_handlers();
  signal(SIGSEGV, on_fatal);
  signal(SIGBUS, on_fatal);
  signal(SIGABRT, on_fatal);
  std::atexit(finish);
  // A program started by another one finds the screen as it was left.
  if (!attach_shared_screen()) {
    int rows = m.settings.rows ? m.settings.rows : m.host->fitting_rows();
    start_text_mode(m, rows);
  }
}

MachineGuard::MachineGuard(Settings settings) {
  if (g_machine) {
    std::fputs("internal error: a machine is already installed\n", stderr);
    std::abort();
  }
  dos::release_block();
  g_machine = new Machine();
  g_machine->settings = settings;
  g_machine->settings.display = Display::Headless;  // a test's machine is always headless
  g_machine->host = std::make_unique<HeadlessHost>(settings.keys);
  start_text_mode(*g_machine, settings.rows ? settings.rows : 25);
}

MachineGuard::~MachineGuard() {
  dos::release_block();
  delete g_machine;
  g_machine = nullptr;
}

uint64_t now_ms() { return machine().host->now_ms(); }

void present() {
  Machine& m = machine();
  m.host->present();
  m.last_present_ms = m.host->now_ms();
}

void present_if_due() {
  Machine& m = machine();
  if (m.host->now_ms() - m.last_present_ms >= 16) present();
}

}  // namespace pc
