#include "pc/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pc/ems/ems.h"
#include "pc/exit_chain.h"
#include "pc/text/shared_screen.h"
#include "pc/text/text_snapshot.h"

namespace pc {
namespace {

Machine* g_machine = nullptr;

void bind_units(Machine* m) {
  bind_settings(m ? &m->settings : nullptr);
  bind_text_video(m ? &m->text : nullptr);
  bind_video_bios(m ? &m->video : nullptr);
  bind_keyboard(m ? &m->keyboard : nullptr);
  bind_mouse(m ? &m->mouse : nullptr);
  crt::bind_crt(m ? &m->crt : nullptr);
  bind_vga(m ? &m->vga : nullptr);
  bind_bus_pace(m ? &m->pace : nullptr);
  bind_ems(m ? &m->ems : nullptr);
  dos::bind_dos(m ? &m->dos : nullptr);
  bind_printer_port(m ? &m->printer : nullptr);
  bind_host_link(m ? &m->link : nullptr);
  set_stop_handler(m ? stop_for_shell : nullptr);  // Ctrl-Z: through the machine's host
}

// The end of the program is the last step of its exit chain.
void end_current_machine() { machine().end(); }

// The largest text mode of the adapter for `rows_available` rows.
int fitting_rows(Adapter adapter, int rows_available) {
  if (adapter == Adapter::Vga && rows_available >= 50) return 50;
  if ((adapter == Adapter::Vga || adapter == Adapter::Ega) && rows_available >= 43) return 43;
  return 25;
}

}  // namespace

void* Machine::operator new(std::size_t bytes) {
  void* p = std::calloc(1, bytes);  // fresh pages for a block this large: zeros unwritten
  if (!p) throw std::bad_alloc();
  return p;
}

void Machine::operator delete(void* p) { std::free(p); }

Machine::Machine(const Settings& s) : settings(s) {
  if (g_machine) {
    std::fputs("internal error: a machine is already installed\n", stderr);
    std::abort();
  }
  text.segment = s.adapter == Adapter::Mono ? kMonoTextSegment : kColourTextSegment;
  video.adapter = s.adapter;
  ems.total_kb = s.ems_kb;
  dos.swap_dir = s.swap_dir;
  printer.setting = s.printer;
  printer.setting_given = s.printer_set;
  g_machine = this;
  bind_units(this);
  set_bus_pace(s.speed);
  add_exit_proc(end_current_machine);
}

Machine::~Machine() {
  remove_exit_proc(end_current_machine);
  printer.channel.reset();  // while the units are still there
  link.host = nullptr;
  host.reset();
  bind_units(nullptr);
  g_machine = nullptr;
}

void Machine::install_host(std::unique_ptr<Host> new_host) {
  host = std::move(new_host);
  link.host = host.get();
}

void Machine::start_text_mode(int rows) {
  set_video_mode(settings.adapter == Adapter::Mono ? 7 : 3);
  if (rows == 0) rows = fitting_rows(settings.adapter, host ? host->rows_available() : 25);
  if (rows != 25) set_text_rows(rows);
}

void Machine::end() {
  crt::flush_console_copy();
  publish_screen_state();
  note_shared_screen_exit();
  std::string snapshot_error;
  errno = 0;
  if (!settings.snapshot.empty() && !write_snapshot(settings.snapshot, &snapshot_error) && snapshot_error.empty())
    snapshot_error = std::strerror(errno ? errno : EIO);
  if (host) host->shutdown(current_picture());
  if (!snapshot_error.empty()) {
    // A snapshot asked for and not written must not pass for one that was:
    // said on standard error, and the program ends with status 1.
    std::string name = program_name.substr(program_name.find_last_of('/') + 1);
    std::fprintf(stderr, "%s: the snapshot %s could not be written: %s\n", name.empty() ? "program" : name.c_str(),
                 settings.snapshot.c_str(), snapshot_error.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

Machine& machine() {
  if (!g_machine) {
    std::fputs("internal error: no machine (pc::boot or a test's machine missing)\n", stderr);
    std::abort();
  }
  return *g_machine;
}

bool has_machine() { return g_machine != nullptr; }

Machine* set_aside_machine() {
  Machine* m = g_machine;
  bind_units(nullptr);
  g_machine = nullptr;
  return m;
}

void bring_back_machine(Machine* m) {
  g_machine = m;
  bind_units(m);
}

}  // namespace pc
