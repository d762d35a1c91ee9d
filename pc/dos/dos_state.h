// State of the emulated DOS: its drives, open file handles and date, plus
// the fault injection that tests use.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

constexpr int kDosDriveCount = 26;
constexpr int kDosFileHandles = 20;
constexpr int kHostDrive = -1;  // the host's file system: names without a drive letter

struct DosDrive {
  bool present = false;
  std::string root;      // host directory that is the drive's root
  std::string cwd;       // current directory below the root, DOS style ("" or "GAMES\\DEMO")
  uint8_t media = 0xF8;  // media descriptor: F8h a fixed disk
};

struct DosFile {
  bool open = false;
  int fd = -1;          // -1 for a device
  bool device = false;  // the expanded memory manager's device
};

struct DosState {
  std::string swap_dir;  // the host directory that is the root of drive C:
  bool ready = false;    // drives set up (on first use)
  DosDrive drives[kDosDriveCount];
  int current_drive = kHostDrive;
  DosFile files[kDosFileHandles];  // 0..4 are the standard handles

  // The date as DOS would report it, when a program (or test) set one.
  bool date_set = false;
  int year = 0, month = 0, day = 0;

  // Fault injection for tests: the free space a drive reports (-1: the real one).
  int64_t free_space_override[kDosDriveCount + 1];

  DosState() {
    for (int64_t& v : free_space_override) v = -1;
  }
};

}  // namespace pc

namespace pc::dos {

// The machine lends DOS its state.
void bind_dos(DosState* state);

// The machine's DOS, with drive C: set up on first use.
DosState& dos_state();

}  // namespace pc::dos
