// The expanded memory manager: the int 67h services a program uses, on the
// machine's EmsState. VELLUM_EMS_KB sets its size; 0 means no driver, and
// then the device "EMMXXXX0" cannot be opened.
//
// Services (AH in, status in AH: 0 ok, 80h.. errors as the manager reports them):
//   40h status; 41h page frame segment -> BX; 42h pages: free -> BX, total -> DX;
//   43h allocate BX pages -> handle DX; 44h map logical page BX of handle DX
//   into physical page AL (BX FFFFh unmaps); 45h release handle DX;
//   46h version -> AL; 47h save the mapping for handle DX; 48h restore it.
#pragma once

#include <cstdint>

#include "pc/ems/ems_state.h"
#include "pc/regs.h"

namespace pc {

// The machine lends the manager its memory.
void bind_ems(EmsState* state);

constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsInternalError = 0x80;
constexpr uint8_t kEmsInvalidHandle = 0x83;
constexpr uint8_t kEmsUnknownFunction = 0x84;
constexpr uint8_t kEmsNoHandles = 0x85;
constexpr uint8_t kEmsMoreThanTotal = 0x87;
constexpr uint8_t kEmsNotEnoughFree = 0x88;
constexpr uint8_t kEmsZeroPages = 0x89;
constexpr uint8_t kEmsPageOutOfRange = 0x8A;
constexpr uint8_t kEmsBadPhysicalPage = 0x8B;
constexpr uint8_t kEmsMapAlreadySaved = 0x8D;
constexpr uint8_t kEmsNoSavedMap = 0x8E;

void int67(Regs& r);

// True when the machine has an expanded memory manager (VELLUM_EMS_KB > 0).
bool ems_present();
int ems_total_pages();

// The page frame as the program addresses it: the 64 KB at `segment` when
// that is the frame's segment, else nullptr.
uint8_t* ems_frame(uint16_t segment);

// Fault injection for tests: after `successful_maps` more page maps, every
// map fails (the manager's internal error), as a failing board would.
void ems_fail_maps_after(int successful_maps);

}  // namespace pc
