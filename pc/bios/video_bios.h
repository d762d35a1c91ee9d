// The video BIOS (interrupt 10h) of the emulated PC, answering as the
// adapter of VELLUM_ADAPTER would: a monochrome adapter, a CGA, an EGA or a
// VGA. Also the BIOS data bytes that programs read (0040:0084 and friends).
#pragma once

#include <cstdint>

#include "pc/regs.h"

namespace pc {

void int10(Regs& r);

// A byte of the BIOS data area at 0040:offset.
uint8_t bios_data(uint16_t offset);

// Sets a video mode as function 00h does (bit 7 of `mode`: keep the memory).
void set_video_mode(uint8_t mode);

// The text rows the platform starts with (25, 43 or 50), as DOS would leave
// them after a MODE command: on a VGA 43 and 50 rows, on an EGA 43.
void set_text_rows(int rows);

bool is_text_mode();
bool adapter_is_colour();

// The cursor as the host should show it.
enum class CursorLook { Hidden, Underline, Block };
CursorLook cursor_look();

}  // namespace pc
