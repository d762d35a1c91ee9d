#include <gtest/gtest.h>

#include <cstring>

#include "pc/dos/dos_files.h"
#include "pc/ems/ems.h"
#include "tests/support/machine_guard.h"

namespace {

pc::Settings with_ems(int kb) {
  pc::Settings s;
  s.ems_kb = kb;
  return s;
}

uint8_t call(uint8_t ah, pc::Regs& r) {
  r.ah = ah;
  pc::int67(r);
  return r.ah;
}

uint16_t allocate(uint16_t pages, uint8_t* status = nullptr) {
  pc::Regs r;
  r.set_bx(pages);
  uint8_t s = call(0x43, r);
  if (status) *status = s;
  return r.dx();
}

uint8_t map(uint16_t handle, uint8_t physical, uint16_t page) {
  pc::Regs r;
  r.al = physical;
  r.set_bx(page);
  r.set_dx(handle);
  return call(0x44, r);
}

uint8_t on_handle(uint8_t ah, uint16_t handle) {
  pc::Regs r;
  r.set_dx(handle);
  return call(ah, r);
}

uint8_t* frame() {
  pc::Regs r;
  EXPECT_EQ(call(0x41, r), pc::kEmsOk);
  return pc::ems_frame(r.bx());
}

// What is written through the frame stays with the logical page, whichever
// page is mapped in its place meanwhile.
TEST(Ems, PagesKeepTheirContentsAcrossMappings) {
  pc::MachineGuard guard(with_ems(64));
  uint16_t h = allocate(3);
  ASSERT_NE(frame(), nullptr);
  for (uint16_t page = 0; page < 3; ++page) {
    ASSERT_EQ(map(h, 0, page), pc::kEmsOk);
    std::memset(frame(), 0x40 + page, pc::kEmsPageBytes);
  }
  for (uint16_t page : {2, 0, 1}) {
    ASSERT_EQ(map(h, 0, page), pc::kEmsOk);
    EXPECT_EQ(frame()[0], 0x40 + page);
    EXPECT_EQ(frame()[pc::kEmsPageBytes - 1], 0x40 + page);
  }
  // The same page in a second physical page shows the same bytes.
  ASSERT_EQ(map(h, 1, 1), pc::kEmsOk);
  EXPECT_EQ(frame()[pc::kEmsPageBytes], 0x41);
}

TEST(Ems, SaveAndRestoreTheMapping) {
  pc::MachineGuard guard(with_ems(64));
  uint16_t h = allocate(2);
  ASSERT_EQ(map(h, 0, 0), pc::kEmsOk);
  frame()[0] = 0xAA;
  ASSERT_EQ(map(h, 0, 1), pc::kEmsOk);
  frame()[0] = 0xBB;
  ASSERT_EQ(map(h, 0, 0), pc::kEmsOk);
  ASSERT_EQ(on_handle(0x47, h), pc::kEmsOk);
  EXPECT_EQ(on_handle(0x47, h), pc::kEmsMapAlreadySaved);
  ASSERT_EQ(map(h, 0, 1), pc::kEmsOk);
  EXPECT_EQ(frame()[0], 0xBB);
  ASSERT_EQ(on_handle(0x48, h), pc::kEmsOk);
  EXPECT_EQ(frame()[0], 0xAA);
  EXPECT_EQ(on_handle(0x48, h), pc::kEmsNoSavedMap);
}

TEST(Ems, AllocationLimitsAndErrors) {
  pc::MachineGuard guard(with_ems(64));  // four pages
  pc::Regs r;
  ASSERT_EQ(call(0x42, r), pc::kEmsOk);
  EXPECT_EQ(r.bx(), 4);
  EXPECT_EQ(r.dx(), 4);
  uint8_t status;
  allocate(5, &status);
  EXPECT_EQ(status, pc::kEmsMoreThanTotal);
  allocate(0, &status);
  EXPECT_EQ(status, pc::kEmsZeroPages);
  uint16_t h = allocate(3, &status);
  ASSERT_EQ(status, pc::kEmsOk);
  allocate(2, &status);
  EXPECT_EQ(status, pc::kEmsNotEnoughFree);
  EXPECT_EQ(map(h, 0, 3), pc::kEmsPageOutOfRange);
  EXPECT_EQ(map(h, 4, 0), pc::kEmsBadPhysicalPage);
  EXPECT_EQ(map(h + 1, 0, 0), pc::kEmsInvalidHandle);
  ASSERT_EQ(on_handle(0x45, h), pc::kEmsOk);
  EXPECT_EQ(on_handle(0x45, h), pc::kEmsInvalidHandle);
  r = pc::Regs();
  call(0x42, r);
  EXPECT_EQ(r.bx(), 4);  // released pages are free again
}

TEST(Ems, InjectedMapFailure) {
  pc::MachineGuard guard(with_ems(64));
  uint16_t h = allocate(2);
  pc::ems_fail_maps_after(1);
  EXPECT_EQ(map(h, 0, 0), pc::kEmsOk);
  EXPECT_EQ(map(h, 0, 1), pc::kEmsInternalError);
  EXPECT_EQ(map(h, 0, 0), pc::kEmsInternalError);
}

// The driver's device opens exactly when expanded memory is configured.
TEST(Ems, DeviceOpensOnlyWithADriver) {
  for (int kb : {0, 4096}) {
    pc::MachineGuard guard(with_ems(kb));
    uint16_t handle = 0;
    uint16_t error = pc::dos::open_file(pc::dos::kEmsDeviceName, pc::dos::kOpenReadWrite, handle);
    EXPECT_EQ(error == 0, kb > 0) << kb;
    if (error == 0) {
      EXPECT_EQ(pc::dos::close_file(handle), 0);
    }
    EXPECT_EQ(pc::ems_present(), kb > 0);
    EXPECT_EQ(pc::ems_frame(pc::kEmsFrameSegment) != nullptr, kb > 0);
  }
}

}  // namespace
