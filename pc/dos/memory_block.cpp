#include "pc/dos/memory_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <link.h>
#define VELLUM_PROGRAM_FILE_VIEWS 1
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc::dos {
namespace {

// The heap's bookkeeping, at offset 0 of the block.
struct FreeRun {
  uint32_t offset, bytes;
};
struct HeapHeader {
  uint32_t heap_ptr;       // first free byte above the used heap
  uint32_t block_bytes;    // the block's current size (resize_block)
  uint32_t resident_ptr;   // next free byte of the resident part
  uint32_t free_count;
  FreeRun free[24];        // holes below heap_ptr
  uint32_t touched_ptr;    // above it the heap was never handed out: still the map's zeros
};
static_assert(sizeof(HeapHeader) <= 256, "heap header fits below the resident records");

uint8_t* g_base = nullptr;

HeapHeader& header() { return *reinterpret_cast<HeapHeader*>(block_base()); }

uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }

}  // namespace

uint8_t* block_base() {
  if (!g_base) {
    void* p = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      std::fputs("cannot map the program's memory block\n", stderr);
      std::abort();
    }
    g_base = static_cast<uint8_t*>(p);
    HeapHeader& h = *reinterpret_cast<HeapHeader*>(g_base);
    h.heap_ptr = kResidentBytes;
    h.block_bytes = kBlockBytes;
    h.resident_ptr = 256;
    h.free_count = 0;
    h.touched_ptr = kResidentBytes;
  }
  return g_base;
}

// Memory handed out reads as zeros. What was never handed out still holds
// the zeros of the fresh map, so only the part below touched_ptr is
// cleared: a large buffer that is never filled is never faulted in.
void* cleared(HeapHeader& h, uint32_t at_offset, uint32_t need) {
  uint32_t end = at_offset + need;
  if (at_offset < h.touched_ptr) std::memset(at(at_offset), 0, (end < h.touched_ptr ? end : h.touched_ptr) - at_offset);
  if (end > h.touched_ptr) h.touched_ptr = end;
  return at(at_offset);
}

void* heap_alloc(uint32_t bytes) {
  HeapHeader& h = header();
  uint32_t need = round16(bytes ? bytes : 1);
  for (uint32_t i = 0; i < h.free_count; ++i) {
    FreeRun& run = h.free[i];
    if (run.bytes >= need) {
      uint32_t at_offset = run.offset;
      run.offset += need;
      run.bytes -= need;
      if (run.bytes == 0) h.free[i] = h.free[--h.free_count];
      return cleared(h, at_offset, need);
    }
  }
  if (h.heap_ptr + need > h.block_bytes) return nullptr;
  uint32_t at_offset = h.heap_ptr;
  h.heap_ptr += need;
  return cleared(h, at_offset, need);
}

void heap_free(void* p, uint32_t bytes) {
  if (!p) return;
  HeapHeader& h = header();
  uint32_t offset = offset_of(p), size = round16(bytes ? bytes : 1);
  if (offset + size == h.heap_ptr) {
    h.heap_ptr = offset;
    // Holes that now end at the top fold back into free space.
    bool folded = true;
    while (folded) {
      folded = false;
      for (uint32_t i = 0; i < h.free_count; ++i)
        if (h.free[i].offset + h.free[i].bytes == h.heap_ptr) {
          h.heap_ptr = h.free[i].offset;
          h.free[i] = h.free[--h.free_count];
          folded = true;
          break;
        }
    }
    return;
  }
  if (h.free_count < sizeof h.free / sizeof h.free[0]) h.free[h.free_count++] = FreeRun{offset, size};
  // A full hole list loses the hole until the heap shrinks below it.
}

namespace {

#ifdef VELLUM_PROGRAM_FILE_VIEWS
// Where in the program file the bytes at `want` were loaded from.
struct FileSpan {
  uintptr_t want;
  size_t bytes;
  off_t offset;
  bool found;
};

int find_in_program(dl_phdr_info* info, size_t, void* data) {
  FileSpan& span = *static_cast<FileSpan*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (span.want >= start && span.want + span.bytes <= start + ph.p_filesz) {
      span.offset = static_cast<off_t>(ph.p_offset + (span.want - start));
      span.found = true;
    }
  }
  return 1;  // the first object is the program itself: no further
}

// Maps the program file's bytes behind `source` privately at `at`, both
// page-aligned: the `bytes` must lie in the file; `pages` is them rounded up
// to whole pages, whose last one thus starts inside the file.
bool map_program_bytes(void* at, const void* source, size_t bytes, size_t pages) {
  FileSpan span{reinterpret_cast<uintptr_t>(source), bytes, 0, false};
  if (span.want % kPageBytes != 0) return false;
  dl_iterate_phdr(find_in_program, &span);
  if (!span.found || span.offset % kPageBytes != 0) return false;
  int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  void* p = mmap(at, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, span.offset);
  close(fd);
  return p == at;
}
#endif

}  // namespace

void* heap_copy_of_program_bytes(const void* source, uint32_t bytes) {
#ifdef VELLUM_PROGRAM_FILE_VIEWS
  // Room to put the view on whole pages of its own.
  uint32_t pages = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
  if (void* room = heap_alloc(pages + kPageBytes)) {
    uint8_t* view = at((offset_of(room) + kPageBytes - 1) / kPageBytes * kPageBytes);
    if (map_program_bytes(view, source, bytes, pages)) return view;
    heap_free(room, pages + kPageBytes);
  }
#endif
  void* copy = heap_alloc(bytes);
  if (copy) std::memcpy(copy, source, bytes);
  return copy;
}

uint32_t heap_top() { return header().heap_ptr; }

uint32_t heap_free_bytes() { return header().block_bytes - header().heap_ptr; }

void* resident_alloc(uint32_t bytes) {
  HeapHeader& h = header();
  uint32_t need = round16(bytes);
  if (h.resident_ptr + need > kResidentBytes) return nullptr;
  void* p = at(h.resident_ptr);
  h.resident_ptr += need;
  std::memset(p, 0, need);
  return p;
}

uint32_t block_size() { return header().block_bytes; }

bool resize_block(uint32_t bytes) {
  if (bytes < kResidentBytes || bytes > kBlockBytes) return false;
  uint8_t* base = block_base();
  HeapHeader& h = header();
  uint32_t keep = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
  uint32_t had = (h.block_bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
  if (keep < had) {
    // Give the pages back (their contents are gone) and fence them off: a
    // fresh map of nothing, which also ends a view of the program file there.
    mmap(base + keep, had - keep, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  } else if (keep > had) {
    // The host may refuse the pages (a memory limit): the block stays as it is.
    if (mprotect(base + had, keep - had, PROT_READ | PROT_WRITE) != 0) return false;
  }
  h.block_bytes = bytes;
  return true;
}

void release_block() {
  if (g_base) munmap(g_base, kBlockBytes);
  g_base = nullptr;
}

}  // namespace pc::dos
