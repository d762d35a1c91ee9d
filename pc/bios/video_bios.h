// The video BIOS (interrupt 10h) of the emulated PC, answering as the
// adapter of VELLUM_ADAPTER would: a monochrome adapter, a CGA, an EGA or a
// VGA. Also the BIOS data bytes that programs read (0040:0084 and friends).
#pragma once

#include <cstdint>

#include "pc/host/picture.h"
#include "pc/regs.h"
#include "pc/settings.h"

namespace pc {

struct VideoState {
  Adapter adapter = Adapter::Vga;     // the display adapter this PC has
  uint8_t mode = 3;
  uint8_t rows = 25;                  // the data byte at 0040:0084 holds rows - 1
  uint8_t cursor_col[8] = {}, cursor_row[8] = {};  // 0-based per page
  uint8_t cursor_start = 6, cursor_end = 7;        // scan lines (CH, CL)
  uint8_t active_page = 0;
  bool blink = true;                  // attribute bit 7: blink (true) or bright background
  uint8_t cga_mode_control = 0x29;    // port 3D8h
  uint64_t cga_status_reads = 0;      // drives the 3DAh retrace clock
  uint32_t mode_changes = 0;          // mode sets and row changes so far
};

// The machine lends the BIOS its video state.
void bind_video_bios(VideoState* state);
VideoState& video_state();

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

// Rows of the current text mode.
int text_rows();

// The video state was replaced as a whole (taken over from another program):
// it counts as a mode change for the console and the host.
void note_video_state_replaced();

// The cursor as the host should show it.
CursorLook cursor_look();

}  // namespace pc
