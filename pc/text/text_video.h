// Text video memory: page 0 of an 80-column text mode, cells of (character,
// attribute), cell (x, y) at byte (y * 80 + x) * 2. The screen kit writes it
// directly; the machine hands it to the host as part of the picture, with
// the scrolls noted since the last present.
#pragma once

#include <cstdint>

#include "pc/host/picture.h"
#include "pc/text/text_geometry.h"

namespace pc {

struct TextState {
  uint16_t segment = kColourTextSegment;  // where the memory answers: B800h, or B000h on a monochrome adapter
  uint8_t memory[kTextMemoryBytes];  // page 0 of the text mode; zeros from the machine's start
  uint8_t* shared = nullptr;  // the screen shared with child programs, when there is one
  bool inherited = false;     // the screen came from the program that started this one
  ScrollHint hints[kMaxScrollHints];
  int hint_count = 0;
  bool hints_overflowed = false;  // more scrolls than fit: the host repaints
};

// The machine lends the unit its memory.
void bind_text_video(TextState* state);

// The text memory that answers at `segment`; nullptr when none answers there.
uint8_t* text_memory(uint16_t segment);

// The cells of the current text page, whatever the adapter.
uint8_t* text_cells();

// The screen shared with child programs takes the place of the private
// memory; `inherited`: it is the screen of the program that started this one.
void use_shared_text_memory(uint8_t* shared, bool inherited);
uint8_t* shared_text_memory();
bool text_screen_inherited();

// Records that a rectangle scrolled, so a host can scroll instead of repaint.
void note_scroll(int top, int bottom, int left, int right, int lines);

// The whole screen changed at once: a host repaints rather than scrolls.
void note_screen_replaced();

// The scrolls noted since the last present, for the picture; then gone.
void describe_scrolls(TextPicture& picture);
void forget_scrolls();

// Fills the whole text memory with blanks in `attr`.
void clear_text_memory(uint8_t attr);

}  // namespace pc
