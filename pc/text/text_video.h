// Text video memory: page 0 of an 80-column text mode, cells of (character,
// attribute), cell (x, y) at byte (y * 80 + x) * 2. The screen kit writes it
// directly; hosts present it.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// The text memory that answers at `segment` (B800h on colour adapters, B000h
// on the monochrome one); nullptr when no memory answers there.
uint8_t* text_memory(uint16_t segment);

// The cells of the current text page, whatever the adapter.
uint8_t* text_cells();

// Rows of the current text mode.
int text_rows();

// Records that a rectangle scrolled, so a host can scroll instead of repaint.
void note_scroll(int top, int bottom, int left, int right, int lines);

// Fills the whole text memory with blanks in `attr`.
void clear_text_memory(uint8_t attr);

}  // namespace pc
