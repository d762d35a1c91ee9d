// The swap engine: runs a child program with almost all of the viewer's
// memory given back. Everything of the memory block from the swap boundary
// up to the top of use is copied to expanded memory or to a swap file, the
// block is shrunk to the resident part, the child runs, the block is grown
// back and the copy read in again, so the viewer continues exactly where it was.
//
// The engine's clean-up is on the exit chain: expanded memory and the swap
// file are released however the program ends.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

struct SwapEngineState {
  bool EmsAllowed;         // expanded memory may be used
  int32_t SwapSize;        // bytes from the swap boundary to the top of use
  bool EmsInUse;           // SwapInit allocated expanded memory
  bool SwapFileInUse;      // SwapInit created the swap file
  uint16_t EmsHandle;
  uint16_t PageFrame;      // segment of the page frame
  uint16_t SwapFileHandle;
  FixedString<80> SwapFileName;
};
extern SwapEngineState* Swap;

// The exit codes when the viewer's memory cannot be brought back.
constexpr int kExitBlockNotRegrown = 255;
constexpr int kExitSwapFileUnreadable = 254;
constexpr int kExitEmsPageUnmappable = 253;

// SwapExec's result when nothing was run because the swap-out failed.
constexpr uint16_t kSwapOutFailed = 1;

constexpr uint32_t kEmsCopyChunk = 16384;
constexpr uint32_t kFileCopyChunk = 32768;

// Start-up of the unit (after every other unit): its state, its resident
// kernel, and its clean-up on the exit chain.
void SwapEngineStartUp();

// The first byte of the memory that a swap moves out.
uint8_t* SwapBoundary();

// Prepares a swap of the memory from the swap boundary up to `top`:
// expanded memory when allowed and available, else the swap file `name`
// (created only when the drive has more free space than the swap needs).
// False when nothing could be prepared, or when a swap is already prepared.
bool SwapInit(uint8_t* top, const ShortString& name);

// Runs `path` with `commandLine` while the viewer's memory is swapped out.
// 0 when the child ran, kSwapOutFailed when the memory could not be moved
// out, else the DOS error code of the start. Ends the program with 255, 254
// or 253 when the memory cannot be brought back.
uint16_t SwapExec(const ShortString& path, const ShortString& commandLine);

// Releases what SwapInit took: the expanded memory, or the swap file
// (closed and deleted).
void SwapDone();
