// The program's conventional memory: one 640 KB block of our own, holding
// everything a program keeps at run time (its records, copied-in data and
// heap), so that the whole of it can be moved out while a child runs and
// brought back byte for byte.
//
// Layout: the first kResidentBytes hold the heap's bookkeeping and what must
// stay while the program is swapped out; the heap begins above them and
// grows upward to heap_top().
#pragma once

#include <cstdint>
#include <new>

namespace pc::dos {

constexpr uint32_t kBlockBytes = 640 * 1024;
constexpr uint32_t kResidentBytes = 4096;
constexpr uint32_t kPageBytes = 4096;

// The block; mapped on first use (or after release).
uint8_t* block_base();

// Heap in the block. Allocations are 16-byte aligned; nullptr when the
// block is full (the caller's heap overflow).
void* heap_alloc(uint32_t bytes);
void heap_free(void* p, uint32_t bytes);
uint32_t heap_top();   // offset of the first byte above the used heap
uint32_t heap_free_bytes();

// A copy in the heap of `bytes` bytes of the program's own image at
// `source` (the issue a viewer carries in its file). Where `source` is
// page-aligned in the file-backed part of the program's image, the copy is a
// private view of the program file: its pages come in as they are first
// read, and writes change only the copy. Otherwise it is a plain copy. Null
// when the heap is full.
void* heap_copy_of_program_bytes(const void* source, uint32_t bytes);

// Storage in the resident part for the few records that must stay while the
// rest of the block is swapped out (the swap engine's own state). Offsets
// 256..kResidentBytes-1 are free for that; nullptr when the request does not fit.
void* resident_alloc(uint32_t bytes);

// Resize the program's block as DOS function 4Ah does: shrinking to `bytes`
// releases the pages above it to the host and protects them, so that any
// touch faults; growing makes them usable again (zero-filled, also where a
// view of the program file stood). False when
// `bytes` is below the resident part or above the block.
bool resize_block(uint32_t bytes);
uint32_t block_size();

// Drops the whole block (tests: a fresh one for every machine).
void release_block();

// The address of a block offset and back.
inline uint8_t* at(uint32_t offset) { return block_base() + offset; }
inline uint32_t offset_of(const void* p) {
  return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - block_base());
}

// Allocates and value-initialises a record in the heap of the block.
template <typename T>
T* new_record() {
  void* p = heap_alloc(sizeof(T));
  return p ? new (p) T() : nullptr;
}

}  // namespace pc::dos
