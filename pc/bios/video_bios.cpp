#include "pc/bios/video_bios.h"

#include <cstring>

#include "pc/text/text_video.h"
#include "pc/unit_state.h"
#include "pc/vga/vga_mode.h"
#include "pc/vga/vga_state.h"

namespace pc {
namespace {

VideoState* g_video = nullptr;

Adapter adapter() { return video_state().adapter; }
bool ega_or_vga() { return adapter() == Adapter::Ega || adapter() == Adapter::Vga; }
bool vga() { return adapter() == Adapter::Vga; }

void set_rows(int rows) {
  VideoState& v = video_state();
  v.rows = static_cast<uint8_t>(rows);
  for (int p = 0; p < 8; ++p)
    if (v.cursor_row[p] >= rows) v.cursor_row[p] = static_cast<uint8_t>(rows - 1);
  ++v.mode_changes;
}

// Font services (function 11h): the 8x8 font gives 43 rows on an EGA and 50
// on a VGA, the 8x14 font 25 on an EGA, the 8x16 font 25 on a VGA.
void load_font(Regs& r) {
  if (!ega_or_vga() || !is_text_mode()) return;
  switch (r.al & 0x0F) {
    case 0x02: set_rows(vga() ? 50 : 43); break;
    case 0x01: if (!vga()) set_rows(25); break;
    case 0x04: if (vga()) set_rows(25); break;
    default: break;
  }
  if (r.al == 0x30) {  // font information
    r.dl = static_cast<uint8_t>(video_state().rows - 1);
    r.set_cx(video_state().rows >= 43 ? 8 : (vga() ? 16 : 14));
  }
}

void palette_services(Regs& r) {
  VgaState& g = vga_state();
  switch (r.al) {
    case 0x03:  // blink / intensity switch
      video_state().blink = r.bl != 0;
      break;
    case 0x10:  // set one colour register
      if (!vga()) break;
      g.dac[r.bl][0] = r.dh & 63;
      g.dac[r.bl][1] = r.ch & 63;
      g.dac[r.bl][2] = r.cl & 63;
      break;
    case 0x12:  // set a block of colour registers from ES:DX
      if (!vga() || !r.es_dx) break;
      for (int i = 0; i < r.cx(); ++i)
        for (int k = 0; k < 3; ++k) g.dac[(r.bx() + i) & 255][k] = r.es_dx[i * 3 + k] & 63;
      break;
    case 0x15:  // read one colour register
      if (!vga()) break;
      r.dh = g.dac[r.bl][0];
      r.ch = g.dac[r.bl][1];
      r.cl = g.dac[r.bl][2];
      break;
    case 0x17:  // read a block of colour registers into ES:DX
      if (!vga() || !r.es_dx) break;
      for (int i = 0; i < r.cx(); ++i)
        for (int k = 0; k < 3; ++k) r.es_dx[i * 3 + k] = g.dac[(r.bx() + i) & 255][k];
      break;
    default: break;
  }
}

void alternate_select(Regs& r) {
  if (r.bl == 0x10 && ega_or_vga()) {  // EGA information
    r.bh = 0;     // colour mode
    r.bl = 3;     // 256 KB
    r.ch = 0;     // feature bits
    r.cl = 0x09;  // switch settings: enhanced colour display
  } else if (r.bl == 0x32 && vga()) {  // CPU access to video memory
    r.al = 0x12;
  }
}

}  // namespace

void bind_video_bios(VideoState* state) { g_video = state; }

VideoState& video_state() { return bound_state(g_video, "video BIOS"); }

int text_rows() { return video_state().rows; }

void note_video_state_replaced() { ++video_state().mode_changes; }

bool adapter_is_colour() { return adapter() != Adapter::Mono; }

bool is_text_mode() { return video_state().mode <= 3 || video_state().mode == 7; }

void set_video_mode(uint8_t request) {
  bool keep = request & 0x80;
  uint8_t mode = request & 0x7F;
  if (!adapter_is_colour()) {
    mode = 7;  // the monochrome adapter knows one mode
  } else if (mode == 7) {
    if (!vga()) return;
  } else if (mode == 0x13) {
    if (!vga()) return;
  } else if (mode > 3) {
    return;  // graphics modes of older adapters are not part of this PC
  }
  VideoState& v = video_state();
  vga_mode_changing(v.mode, mode, keep);
  v.mode = mode;
  v.rows = 25;
  std::memset(v.cursor_col, 0, sizeof v.cursor_col);
  std::memset(v.cursor_row, 0, sizeof v.cursor_row);
  v.active_page = 0;
  v.blink = true;
  if (mode == 7) {
    v.cursor_start = 11, v.cursor_end = 12;
  } else {
    v.cursor_start = 6, v.cursor_end = 7;
  }
  v.cga_mode_control = mode == 3 ? 0x29 : 0x2D;
  if (mode != 0x13 && !keep) {
    clear_text_memory(0x07);
  }
  ++v.mode_changes;
}

void set_text_rows(int rows) {
  if (!is_text_mode() || !ega_or_vga()) return;
  if (rows == 50 && !vga()) rows = 43;
  set_rows(rows);
}

void int10(Regs& r) {
  VideoState& v = video_state();
  switch (r.ah) {
    case 0x00: set_video_mode(r.al); break;
    case 0x01:
      v.cursor_start = r.ch;
      v.cursor_end = r.cl;
      break;
    case 0x02:
      v.cursor_row[r.bh & 7] = r.dh;
      v.cursor_col[r.bh & 7] = r.dl;
      break;
    case 0x03:
      r.dh = v.cursor_row[r.bh & 7];
      r.dl = v.cursor_col[r.bh & 7];
      r.ch = v.cursor_start;
      r.cl = v.cursor_end;
      break;
    case 0x05: v.active_page = r.al & 7; break;
    case 0x0F:
      r.al = v.mode;
      r.ah = v.mode == 0x13 ? 40 : 80;
      r.bh = v.active_page;
      break;
    case 0x10:
      if (r.al == 0x03 && !ega_or_vga()) break;
      palette_services(r);
      break;
    case 0x11: load_font(r); break;
    case 0x12: alternate_select(r); break;
    case 0x1A:  // display combination code
      if (vga() && r.al == 0x00) {
        r.al = 0x1A;
        r.bl = 0x08;  // VGA with colour display
        r.bh = 0x00;
      }
      break;
    case 0x1C:  // video state buffer size
      if (vga() && r.al == 0x00) {
        r.al = 0x1C;
        r.set_bx(0x000D);  // 64-byte blocks for hardware, BIOS data and DAC state
      }
      break;
    default: break;
  }
}

uint8_t bios_data(uint16_t offset) {
  const VideoState& v = video_state();
  switch (offset) {
    case 0x49: return v.mode;
    case 0x4A: return v.mode == 0x13 ? 40 : 80;
    case 0x60: return v.cursor_end;
    case 0x61: return v.cursor_start;
    case 0x62: return v.active_page;
    case 0x84: return static_cast<uint8_t>(v.rows - 1);
    case 0x85: return v.rows >= 43 ? 8 : (adapter() == Adapter::Vga ? 16 : 14);
    default:
      if (offset >= 0x50 && offset < 0x60) {
        int page = (offset - 0x50) / 2;
        return (offset & 1) ? v.cursor_row[page] : v.cursor_col[page];
      }
      return 0;
  }
}

CursorLook cursor_look() {
  const VideoState& v = video_state();
  if (!is_text_mode()) return CursorLook::Hidden;
  uint8_t start = v.cursor_start & 0x1F, end = v.cursor_end & 0x1F;
  if ((v.cursor_start & 0x20) || start > end) return CursorLook::Hidden;
  int cell = v.mode == 7 ? 14 : 8;
  return (end - start + 1) * 2 >= cell ? CursorLook::Block : CursorLook::Underline;
}

}  // namespace pc
