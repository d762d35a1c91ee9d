#include <gtest/gtest.h>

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
