#include "pc/text/text_video.h"

#include "pc/unit_state.h"

namespace pc {
namespace {

TextState* g_text = nullptr;

TextState& text() { return bound_state(g_text, "text video memory"); }

}  // namespace

void bind_text_video(TextState* state) { g_text = state; }

uint8_t* text_memory(uint16_t segment) { return segment == text().segment ? text_cells() : nullptr; }

uint8_t* text_cells() {
  TextState& t = text();
  return t.shared ? t.shared : t.memory;
}

void use_shared_text_memory(uint8_t* shared, bool inherited) {
  text().shared = shared;
  text().inherited = inherited;
}

uint8_t* shared_text_memory() { return text().shared; }

bool text_screen_inherited() { return text().inherited; }

void note_scroll(int top, int bottom, int left, int right, int lines) {
  TextState& t = text();
  if (t.hint_count == kMaxScrollHints) {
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

void note_screen_replaced() { text().hints_overflowed = true; }

void describe_scrolls(TextPicture& picture) {
  const TextState& t = text();
  picture.hints = t.hints;
  picture.hint_count = t.hint_count;
  picture.hints_overflowed = t.hints_overflowed;
}

void forget_scrolls() {
  text().hint_count = 0;
  text().hints_overflowed = false;
}

void clear_text_memory(uint8_t attr) {
  uint8_t* mem = text_cells();
  for (int i = 0; i < kTextMemoryBytes; i += 2) {
    mem[i] = 0x20;
    mem[i + 1] = attr;
  }
  text().hint_count = 0;
  text().hints_overflowed = true;
}

}  // namespace pc
