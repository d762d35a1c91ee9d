// Everything a host shows, handed to it at every present: the video mode,
// the text screen with its cursor and colours or the mode-13h frame with
// its colour registers, and the hints that let a host send less.
//
// A picture is a view: its cells, frame and registers stay the machine's,
// valid as long as the machine, and show what the machine holds now.
#pragma once

#include <cstdint>

#include "pc/text/text_geometry.h"

namespace pc {

enum class CursorLook { Hidden, Underline, Block };

// A rectangle of the text screen that moved by `lines` rows since the last
// present (positive: up, as DelLine or a scroll at the bottom; negative:
// down, as InsLine). A terminal scrolls it instead of repainting it.
struct ScrollHint {
  uint8_t top = 0, bottom = 0;  // rows, 0-based inclusive
  uint8_t left = 0, right = 0;  // columns, 0-based inclusive
  int8_t lines = 0;
};

constexpr int kMaxScrollHints = 8;

struct TextPicture {
  const uint8_t* cells = nullptr;  // rows x kTextColumns of (character, attribute)
  int rows = 25;
  bool blink = false;              // attribute bit 7 blinks (else bright background)
  bool mono_adapter = false;       // attributes as the monochrome adapter shows them
  CursorLook cursor = CursorLook::Underline;
  int cursor_col = 0, cursor_row = 0;  // 0-based
  const ScrollHint* hints = nullptr;   // what moved since the last present
  int hint_count = 0;
  bool hints_overflowed = false;       // more moved than the hints hold: repaint
};

struct FramePicture {
  const uint8_t* pixels = nullptr;      // 320 x 200 colour register numbers
  const uint8_t (*dac)[3] = nullptr;    // the 256 colour registers, 6-bit red, green, blue
  uint8_t pel_mask = 0xFF;
};

struct Picture {
  uint8_t mode = 3;  // the BIOS video mode: a text mode, or 13h
  // How often the mode or the row count has been set: when it changes, what
  // the display shows no longer counts and everything is drawn again.
  uint32_t mode_changes = 0;
  TextPicture text;
  FramePicture frame;
  // The screen belongs to the program that started this one, which goes on
  // showing it: nothing of it is left behind in the terminal at the end.
  bool inherited_screen = false;
  // The program takes mouse events: a terminal reports clicks and the wheel.
  bool mouse = false;
  // How often the program has asked for the whole display to be sent again
  // (what the display shows may be spoilt): when it changes, all is drawn.
  uint32_t repaints = 0;

  bool graphics() const { return mode == 0x13; }
};

}  // namespace pc
