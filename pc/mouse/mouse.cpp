#include "pc/mouse/mouse.h"

#include "pc/settings.h"
#include "pc/unit_state.h"

namespace pc {
namespace {

MouseState* g_mouse = nullptr;

MouseState& mouse() { return bound_state(g_mouse, "mouse"); }

// Marker keys still waiting in the keyboard buffer.
int markers_waiting() {
  PcKey keys[kKeyBufferCapacity];
  int n = buffered_keys(keys, kKeyBufferCapacity), markers = 0;
  for (int i = 0; i < n; ++i)
    if (keys[i].ch == 0 && keys[i].scan == kMouseEventScan) ++markers;
  return markers;
}

// Events whose marker left the buffer unread (a cleared buffer) are older
// than any marker still there: they go, so that an event always meets its key.
void drop_stale_events(MouseState& m, int keep) {
  while (m.count > keep) {
    m.head = (m.head + 1) % kKeyBufferCapacity;
    --m.count;
  }
}

}  // namespace

void bind_mouse(MouseState* state) { g_mouse = state; }

bool want_mouse(bool wanted) {
  MouseState& m = mouse();
  m.granted = wanted && current_settings().mouse;
  if (!m.granted) m.head = m.count = 0;
  return m.granted;
}

bool mouse_granted() { return mouse().granted; }

bool push_mouse_event(const MouseEvent& event) {
  MouseState& m = mouse();
  if (!m.granted) return true;
  drop_stale_events(m, markers_waiting());
  if (!push_key(PcKey{0, kMouseEventScan})) return false;
  m.events[(m.head + m.count) % kKeyBufferCapacity] = event;
  ++m.count;
  return true;
}

bool pop_mouse_event(MouseEvent& event) {
  MouseState& m = mouse();
  drop_stale_events(m, markers_waiting() + 1);  // the marker just read, and those still waiting
  if (m.count == 0) return false;
  event = m.events[m.head];
  m.head = (m.head + 1) % kKeyBufferCapacity;
  --m.count;
  return true;
}

}  // namespace pc
