// State of the emulated expanded memory: 16 KB logical pages owned by
// handles, and a page frame of four physical pages through which a program
// sees them.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

constexpr int kEmsPageBytes = 16384;
constexpr int kEmsPhysicalPages = 4;
constexpr int kEmsMaxHandles = 64;
constexpr uint16_t kEmsFrameSegment = 0xE000;
constexpr uint16_t kEmsUnmapped = 0xFFFF;

struct EmsMapping {
  uint16_t handle = 0;  // 0: nothing mapped in this physical page
  uint16_t page = kEmsUnmapped;
};

struct EmsHandleState {
  bool open = false;
  std::vector<uint8_t> pages;  // pages.size() / kEmsPageBytes logical pages
  bool has_saved_map = false;
  EmsMapping saved[kEmsPhysicalPages];
};

struct EmsState {
  int total_kb = 4096;  // the size of expanded memory; 0: no manager at all

  // The frame holds a copy of each mapped page; it is written back to the
  // page when another one is mapped in its place, as the hardware would show it.
  uint8_t frame[kEmsPhysicalPages * kEmsPageBytes];  // zeros from the machine's start
  EmsMapping mapped[kEmsPhysicalPages];
  EmsHandleState handles[kEmsMaxHandles];  // handle 0 is the system's, never given out
  int pages_in_use = 0;

  // Fault injection for tests: the number of page maps that still succeed
  // before every further one fails (-1: no fault).
  int maps_before_failure = -1;
};

}  // namespace pc
