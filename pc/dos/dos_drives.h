// The emulated DOS's drives and paths. A name without a drive letter is a
// host path, relative to the working directory (the "host drive"). Drive C:
// is a fixed disk whose root is the swap directory. Tests may add drives of
// their own (a floppy A:, a second fixed disk D:).
//
// Drive numbers: kHostDrive (-1) for the host's file system, 0 = A: .. 25 = Z:.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos/dos_state.h"

namespace pc::dos {

constexpr uint8_t kFixedDiskMedia = 0xF8;
// The host's own file system is not offered as a fixed disk: swap files
// belong in the swap directory (drive C:), never in the host's root.
constexpr uint8_t kHostDriveMedia = 0xF0;
constexpr uint8_t kFloppyMedia = 0xF0;

// Adds (or replaces) drive `letter` with the host directory `root` as its root.
void add_drive(char letter, const std::string& root, uint8_t media);
void remove_drive(char letter);

// The drive that names without a drive letter use (DOS function 19h).
int current_drive();
bool set_current_drive(int drive);

// Drive number of a name's "X:" prefix, or current_drive() when it has none.
int drive_of(const std::string& name);
bool drive_exists(int drive);

// Media descriptor byte of a drive (DOS function 1Bh); 0 for a drive that
// does not exist.
uint8_t media_descriptor(int drive);

// Free bytes on a drive (DOS function 36h), at most 7FFFFFFFh; -1 for a
// drive that does not exist.
int32_t free_space(int drive);

// Fault injection for tests: the free space a drive reports from now on.
void set_free_space(int drive, int64_t bytes);

// The current directory of a drive, with its drive letter ("C:\" or
// "C:\GAMES"); for the host drive the host's working directory. `which` is
// 0 for the current drive, 1 for A:, 2 for B: and so on, as GetDir takes it.
std::string get_dir(int which);

// Changes the current directory, and the current drive when the name has a
// drive letter; "C:" alone only selects the drive. A host path changes the
// host's working directory. Returns a DOS error code.
uint16_t change_dir(const std::string& name);

// The host path that a DOS name stands for. False (with a DOS error code)
// for a name on a drive that does not exist.
bool host_path(const std::string& name, std::string& out, uint16_t& error);

// The host path of an existing entry, matching its last part without regard
// to letter case when the exact name does not exist (as DOS names are
// matched). Empty when nothing matches.
std::string resolve_existing(const std::string& host);

// Adds the parts of a '/'-separated path to `parts`, folding "." and ".."
// (never above the first part); parts beyond `max_parts` are dropped.
void fold_path_parts(const std::string& path, std::vector<std::string>& parts, size_t max_parts);

}  // namespace pc::dos
