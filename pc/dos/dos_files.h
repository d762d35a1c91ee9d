// Files of the emulated DOS: handles over host files, attributes and
// FindFirst. Every operation returns a DOS error code (0: done). Names are
// DOS names as dos_drives.h maps them; an existing entry is matched without
// regard to letter case.
//
// Created files are the safe kind: mode 0600, never an existing file, never
// through a symbolic link. Handles are not inherited by child programs.
#pragma once

#include <cstdint>
#include <string>

namespace pc::dos {

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrAnyFile = 0x3F;

constexpr uint8_t kOpenRead = 0;
constexpr uint8_t kOpenWrite = 1;
constexpr uint8_t kOpenReadWrite = 2;

constexpr uint8_t kSeekFromStart = 0;
constexpr uint8_t kSeekFromCurrent = 1;
constexpr uint8_t kSeekFromEnd = 2;

// The expanded memory manager's device name.
constexpr const char* kEmsDeviceName = "EMMXXXX0";

// DOS 3Ch, in its safe form: fails with kDosFileExists when the name exists.
// `attributes` (hidden, system) have no host equivalent and are not kept.
uint16_t create_file(const std::string& name, uint8_t attributes, uint16_t& handle);

// DOS 3Dh. The device "EMMXXXX0" opens only when expanded memory is present.
uint16_t open_file(const std::string& name, uint8_t access, uint16_t& handle);

uint16_t close_file(uint16_t handle);                                              // 3Eh
uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t& done);  // 3Fh
uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done);  // 40h
uint16_t delete_file(const std::string& name);                                     // 41h
uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position);  // 42h
uint16_t get_attributes(const std::string& name, uint8_t& attributes);            // 43h/00h
uint16_t set_attributes(const std::string& name, uint8_t attributes);             // 43h/01h
uint16_t duplicate_handle(uint16_t handle, uint16_t& duplicate);                  // 45h

// DOS 5Ch (lock) over the whole file, in the form a host file takes it: an
// exclusive lock that the handle (and its duplicates) holds until it is
// closed, seen by every other program, and gone with the program that held
// it however it ended. kDosLockViolation when another one holds it.
uint16_t lock_file(uint16_t handle);

// True when some open file holds the lock of lock_file on the named file:
// its owner is still there.
bool file_locked(const std::string& name);

// FindFirst for one name (no wildcards): the entry's attributes, packed
// modification time, size and actual name. Entries whose attributes
// (directory, volume) are not in `mask` are not found.
struct SearchRec {
  uint8_t attr = 0;
  uint32_t time = 0;
  int64_t size = 0;
  std::string name;
};
uint16_t find_first(const std::string& name, uint8_t mask, SearchRec& found);

}  // namespace pc::dos
