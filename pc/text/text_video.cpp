#include "pc/text/text_video.h"

namespace pc {

uint8_t* text_memory(uint16_t segment) {
  Machine& m = machine();
  bool mono = m.settings.adapter == Adapter::Mono;
  if (segment == (mono ? kMonoTextSegment : kColourTextSegment)) return text_cells();
  return nullptr;
}

uint8_t* text_cells() {
  TextState& t = machine().text;
  return t.shared ? t.shared : t.memory;
}

int text_rows() { return machine().video.rows; }

void note_scroll(int top, int bottom, int left, int right, int lines) {
  TextState& t = machine().text;
  if (t.hint_count == static_cast<int>(sizeof t.hints / sizeof t.hints[0])) {
    t.hints_overflowed = true;
    return;
  }
  ScrollHint& h = t.hints[t.hint_count++];
  h.top = static_cast<uint8_t>(top);
  h.bottom = static_cast<uint8_t>(bottom);
  h.left = static_cast<uint8_t>(left);
  h.right = static_cast<uint8_t>(right);
  h.lines = static_cast<int8_t>(lines);
}

void clear_text_memory(uint8_t attr) {
  uint8_t* mem = text_cells();
  for (int i = 0; i < kTextMemoryBytes; i += 2) {
    mem[i] = 0x20;
    mem[i + 1] = attr;
  }
  machine().text.hint_count = 0;
  machine().text.hints_overflowed = true;
}

}  // namespace pc
