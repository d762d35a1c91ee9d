// The mouse, as a mouse driver gives it to a program: the program asks for
// it, and a host that reads one pushes its events here. Each event also puts
// one marker key (extended, kMouseEventScan) into the keyboard buffer, so a
// program that waits for a key wakes for the mouse too and takes the event
// when it reads that key. A program that did not ask never sees an event.
#pragma once

#include <cstdint>

#include "pc/keyboard/keyboard.h"

namespace pc {

enum class MouseKind : uint8_t { WheelUp, WheelDown, Press };

// One event; the place is 1-based on the text screen (column 1..80).
struct MouseEvent {
  MouseKind kind = MouseKind::Press;
  int col = 0, row = 0;
};

struct MouseState {
  bool granted = false;  // the program asked, and the settings allow it
  MouseEvent events[kKeyBufferCapacity] = {};
  int head = 0, count = 0;
};

// The machine lends the unit its state.
void bind_mouse(MouseState* state);

// The program asks for the mouse (or gives it up). It is granted only when
// the settings allow it (VELLUM_MOUSE); the result says whether it was.
bool want_mouse(bool wanted);
bool mouse_granted();

// A host's event: kept with its marker key. False only when the keyboard
// buffer is full (the host keeps the event and tries again); an event the
// program did not ask for is dropped and counts as taken.
bool push_mouse_event(const MouseEvent& event);

// The event of the marker key just read; false when there is none.
bool pop_mouse_event(MouseEvent& event);

}  // namespace pc
