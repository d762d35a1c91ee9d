// The emulated PC under the programs: one Machine per process, the one place
// that puts the units together. It holds every unit's state and lends each
// unit its own; it holds the host and gives the units their link to it.
// Programs start it with pc::boot (pc/boot.h); tests make a fresh headless
// one per test.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/dos/dos_state.h"
#include "pc/ems/ems_state.h"
#include "pc/host/host.h"
#include "pc/host_link.h"
#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"
#include "pc/printer/printer_port.h"
#include "pc/settings.h"
#include "pc/text/text_video.h"
#include "pc/vga/bus_pace.h"
#include "pc/vga/vga_state.h"

namespace pc {

struct Machine {
  Settings settings;
  std::string program_name;
  TextState text;
  VideoState video;
  KeyboardState keyboard;
  MouseState mouse;
  crt::CrtState crt;
  VgaState vga;
  BusPaceState pace;
  EmsState ems;
  DosState dos;
  PrinterPortState printer;
  HostLinkState link;
  std::unique_ptr<Host> host;

  // Configures the units from the settings and lends them their state; the
  // machine becomes the one of the process, and its end the oldest step of
  // the exit chain (it runs last). There is one at a time.
  explicit Machine(const Settings& settings);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A machine starts as zeros from fresh pages: its memories (the frames,
  // the text memory, the EMS window) are not written at the start, so the
  // pages a program never uses are never mapped in.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* p);

  // The host that shows the picture from now on.
  void install_host(std::unique_ptr<Host> new_host);

  // Text mode 3 (7 on a monochrome adapter) with `rows` rows, or with the
  // most rows of the adapter that fit the host when `rows` is 0.
  void start_text_mode(int rows);

  // The end of the program: the screen state left for the parent, the
  // snapshot that the settings ask for, the host given back. The exit chain
  // calls it.
  void end();
};

// The machine of this process (or of the running test).
Machine& machine();
bool has_machine();

// A program run inside this one (the web page's children) gets a machine of
// its own: the running one steps aside, its units unbound, and comes back
// when the child's machine is gone.
Machine* set_aside_machine();
void bring_back_machine(Machine* m);

}  // namespace pc
