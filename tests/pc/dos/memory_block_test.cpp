#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "pc/dos/memory_block.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(MemoryBlock, HeapAllocatesFreesAndShrinksBack) {
  pc::MachineGuard guard;
  uint32_t top = pc::dos::heap_top();
  void* a = pc::dos::heap_alloc(100);
  void* b = pc::dos::heap_alloc(4000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(pc::dos::offset_of(a), pc::dos::kResidentBytes);
  pc::dos::heap_free(a, 100);
  EXPECT_EQ(pc::dos::heap_alloc(50), a);  // the hole is used again
  pc::dos::heap_free(a, 50);
  pc::dos::heap_free(b, 4000);
  EXPECT_EQ(pc::dos::heap_top(), top);
  EXPECT_EQ(pc::dos::heap_alloc(pc::dos::kBlockBytes), nullptr);
}

TEST(MemoryBlockDeathTest, ShrunkBlockFaultsOnTouch) {
  EXPECT_DEATH(
      {
        pc::MachineGuard guard;
        uint8_t* p = static_cast<uint8_t*>(pc::dos::heap_alloc(64 * 1024));
        pc::dos::resize_block(pc::dos::kResidentBytes);
        p[100] = 1;
      },
      "");
}

TEST(MemoryBlock, RegrownBlockIsUsable) {
  pc::MachineGuard guard;
  uint8_t* p = static_cast<uint8_t*>(pc::dos::heap_alloc(64 * 1024));
  ASSERT_TRUE(pc::dos::resize_block(pc::dos::kResidentBytes));
  ASSERT_TRUE(pc::dos::resize_block(pc::dos::kBlockBytes));
  p[100] = 7;
  EXPECT_EQ(p[100], 7);
  EXPECT_FALSE(pc::dos::resize_block(100));
}

}  // namespace

// Bytes of the test program's own file image, on pages of their own.
alignas(4096) uint8_t g_program_bytes[3 * 4096 + 100] = {1, 2, 3};

// True when the page holding `p` is mapped from a file, not anonymous.
bool file_backed(const void* p) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  char line[512];
  bool backed = false;
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  while (maps && std::fgets(line, sizeof line, maps)) {
    unsigned long start, end, inode;
    char path[256] = "";
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %lu %255s", &start, &end, &inode, path) < 3) continue;
    if (at >= start && at < end) backed = inode != 0 && path[0] == '/';
  }
  if (maps) std::fclose(maps);
  return backed;
}

// The program's own bytes come in as a private view of its file; any other
// source as a plain copy. Either way the copy reads as the source, a write
// to it stays in it, and a shrink and regrow of the block leaves zeros.
TEST(MemoryBlock, CopiesOfTheProgramsOwnBytesAreViewsOfItsFile) {
  for (int i = 3; i < static_cast<int>(sizeof g_program_bytes); ++i) g_program_bytes[i] = 0;  // as loaded
  std::vector<uint8_t> elsewhere(sizeof g_program_bytes, 7);
  struct Case {
    const uint8_t* source;
    bool view;
  } cases[] = {{g_program_bytes, true}, {elsewhere.data(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view ? "the program's bytes" : "heap bytes");
    pc::MachineGuard guard;
    auto* copy = static_cast<uint8_t*>(pc::dos::heap_copy_of_program_bytes(c.source, sizeof g_program_bytes));
    ASSERT_NE(copy, nullptr);
    EXPECT_GE(pc::dos::offset_of(copy), pc::dos::kResidentBytes);
    EXPECT_EQ(file_backed(copy), c.view);
    EXPECT_EQ(std::memcmp(copy, c.source, sizeof g_program_bytes), 0);
    copy[1] = 99;
    EXPECT_NE(c.source[1], 99);
    uint32_t offset = pc::dos::offset_of(copy);
    ASSERT_TRUE(pc::dos::resize_block(pc::dos::kResidentBytes));
    ASSERT_TRUE(pc::dos::resize_block(pc::dos::kBlockBytes));
    const uint8_t* again = pc::dos::at(offset);
    EXPECT_FALSE(file_backed(again));
    EXPECT_EQ(again[0], 0);
    EXPECT_EQ(again[1], 0);
  }
}
