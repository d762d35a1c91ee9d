// The emulated PC under the programs: one Machine per process, owning every
// unit's state. Programs reach it through machine(); tests install a fresh
// headless one per test with MachineGuard, so no test sees another's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/dos/dos_state.h"
#include "pc/ems/ems_state.h"
#include "pc/settings.h"
#include "pc/vga/vga_state.h"

namespace pc {

class Host;
struct PrinterState;  // pc/printer/printer_port.h

constexpr uint16_t kColourTextSegment = 0xB800;
constexpr uint16_t kMonoTextSegment = 0xB000;
constexpr int kTextColumns = 80;
constexpr int kTextMemoryBytes = 0x8000;

// A rectangle of the text screen that moved by `lines` rows (positive: up,
// as DelLine or a scroll at the bottom; negative: down, as InsLine). The
// terminal host turns these into scroll-region scrolls instead of repaints.
struct ScrollHint {
  uint8_t top = 0, bottom = 0;  // rows, 0-based inclusive
  uint8_t left = 0, right = 0;  // columns, 0-based inclusive
  int8_t lines = 0;
};

struct TextState {
  uint8_t memory[kTextMemoryBytes] = {};  // page 0 of the text mode
  uint8_t* shared = nullptr;  // the screen shared with child programs, when there is one
  bool inherited = false;     // the screen came from the program that started this one
  // A child that does not share the screen (any program not built on this
  // PC) wrote on the terminal: what it left stays until more than a prompt
  // is drawn over it or a key is read.
  bool child_wrote_terminal = false;
  ScrollHint hints[8];
  int hint_count = 0;
  bool hints_overflowed = false;  // more scrolls than fit: the host repaints
};

struct BiosVideoState {
  uint8_t mode = 3;
  uint8_t rows = 25;                  // the data byte at 0040:0084 holds rows - 1
  uint8_t cursor_col[8] = {}, cursor_row[8] = {};  // 0-based per page
  uint8_t cursor_start = 6, cursor_end = 7;        // scan lines (CH, CL)
  uint8_t active_page = 0;
  bool blink = true;                  // attribute bit 7: blink (true) or bright background
  uint8_t cga_mode_control = 0x29;    // port 3D8h
  uint64_t cga_status_reads = 0;      // drives the 3DAh retrace clock
};

struct KeyboardState {
  uint16_t keys[32] = {};  // (scan code << 8) | character
  int head = 0, count = 0;
};

struct CrtState {
  uint8_t win_left = 0, win_top = 0, win_right = 79, win_bottom = 24;  // 0-based inclusive
  uint8_t text_attr = 0x07;
  bool check_snow = false;
  uint8_t pending_scan = 0;  // ReadKey's second byte of an extended key
  bool has_pending_scan = false;
};

struct Machine {
  Settings settings;
  TextState text;
  BiosVideoState video;
  KeyboardState keyboard;
  CrtState crt;
  VgaState vga;
  EmsState ems;
  DosState dos;
  std::unique_ptr<Host> host;
  std::unique_ptr<PrinterState> printer;  // LPT1, opened by the program's start-up
  std::string program_name;
  uint64_t last_present_ms = 0;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
};

// The machine of this process (or of the running test).
Machine& machine();
bool has_machine();

// Start-up of a program: the settings from the environment, the host they
// choose, text mode 3 with the configured rows, the exit chain and the signal
// handlers. Call once at the top of main().
void boot(int argc, char** argv);

// Runs the exit chain, writes the snapshot and gives the host back, once.
// Every end of a booted program comes here (exit, return from main, signal).
void finish_program();

// Installs a fresh headless machine for one test and removes it afterwards.
class MachineGuard {
 public:
  explicit MachineGuard(Settings settings = Settings());
  ~MachineGuard();
  MachineGuard(const MachineGuard&) = delete;
  MachineGuard& operator=(const MachineGuard&) = delete;
  Machine& operator*() { return machine(); }
  Machine* operator->() { return &machine(); }
};

// The host's clock in milliseconds (virtual on the headless host).
uint64_t now_ms();

// Shows the machine's current picture through the host now.
void present();

// Shows it if the last present is more than 1/60 s ago: long work stays
// visible without flooding the terminal.
void present_if_due();

}  // namespace pc
