#include "pc/boot.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/carried_program.h"
#include "pc/dos/program_table.h"
#include "pc/exit_chain.h"
#include "pc/host/select_host.h"
#include "pc/machine.h"
#include "pc/text/shared_screen.h"

namespace pc {
namespace {

// A fatal error still gives the terminal back before the default action.
void on_fatal(int sig) {
  if (has_machine()) {
    publish_screen_state();
    note_shared_screen_exit();
  }
  restore_host_now();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void boot(int argc, char** argv, BootHost host) {
  std::string program = argc > 0 && argv[0] ? argv[0] : "";
  Settings settings;
  std::string error;
  if (!read_settings(settings, error)) {  // before anything touches the terminal
    std::string name = program.substr(program.find_last_of('/') + 1);
    std::fprintf(stderr, "%s: %s\n", name.empty() ? "program" : name.c_str(), error.c_str());
    std::exit(2);
  }
  Machine* m = new Machine(settings);  // lives as long as the process
  m->program_name = program;
  if (host == BootHost::Headless)
    m->install_host(make_headless_host(m->program_name));
  else
    m->install_host(make_host(m->settings, m->program_name, host == BootHost::KeysNeeded));
  set_host_restore(give_display_back_now);
  install_signal_handlers();
  signal(SIGSEGV, on_fatal);
  signal(SIGBUS, on_fatal);
  signal(SIGABRT, on_fatal);
  static bool exit_registered = false;  // once, also when carried programs boot
  if (!exit_registered) std::atexit(finish_program);
  exit_registered = true;
  dos::set_program_runner(run_carried_program);
  // A program started by another one finds the screen as it was left; one
  // without a screen leaves that screen alone.
  if (host == BootHost::Headless || !attach_shared_screen()) m->start_text_mode(m->settings.rows);
}

}  // namespace pc
