#include "viewer/issue/embedded_issue.h"

#include "viewer/core/issue_data.h"

// The image starts a page of the file, so that the viewer's heap can hold a
// view of it instead of a copy (pc::dos::heap_copy_of_program_bytes).
constexpr int kSlotPageBytes = 4096;
struct alignas(kSlotPageBytes) VellumIssueSlotLayout {
  uint8_t Lead[kSlotPageBytes - kIssueSlotMarkerSize];
  uint8_t Marker[kIssueSlotMarkerSize];
  uint8_t Image[kIssueImageSize];
};

// Not const, with external linkage and kept when unused, so that the slot
// stays in the file and its contents (replaced after the build) are never
// folded into the code. The marker occurs only here: the builder derives
// its copy at run time.
[[gnu::used]] VellumIssueSlotLayout VellumIssueSlot = {
    {},
    {0x56, 0x4C, 0x4D, 0x2D, 0x49, 0x53, 0x53, 0x55, 0x45, 0x8C, 0x3F, 0xA1, 0x5E, 0x07, 0xD2, 0x6B},
    {},
};

const uint8_t* EmbeddedIssueImage() {
  const uint8_t* image = VellumIssueSlot.Image;
  asm("" : "+r"(image));  // the compiler may assume nothing about what it points at
  return image;
}

bool EmbeddedIssuePresent() { return EmbeddedIssueImage()[kBlockCountOffset] == 2; }
