#include "examples/common/mode13h.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/ports.h"
#include "pc/regs.h"

FramePointer screen;

namespace {

const uint16_t input_status_1 = 0x3DA;
const uint16_t dac_write_index = 0x3C8;
const uint16_t dac_data = 0x3C9;
const uint8_t vertical_retrace = 0x08;

void set_mode(uint8_t mode) {
  pc::Regs r;
  r.ah = 0x00;
  r.al = mode;
  pc::int10(r);
}

// The BIOS palette calls: function 10h with a subfunction in AL.
void palette_call(pc::Regs& r, uint8_t subfunction) {
  r.ah = 0x10;
  r.al = subfunction;
  pc::int10(r);
}

// The screen array has no bytes outside 320 x 200, and what lies beyond
// it is not ours: off the screen nothing is written and 0 is read.
bool on_screen(int16_t x, int16_t y) {
  return x >= 0 && x < screen_width && y >= 0 && y < screen_height;
}

}  // namespace

void set_graphics_mode() {
  set_mode(0x13);
  screen = pc::frame_pointer();  // the window at A000h, byte 0 on
}

void set_text_mode() { set_mode(0x03); }

bool vga_present() {
  pc::Regs r;
  r.ah = 0x1A;  // read display combination code
  r.al = 0x00;
  pc::int10(r);
  // 7: VGA with an analog mono display, 8: with an analog colour one
  return r.bl == 7 || r.bl == 8;
}

void put_pixel(int16_t x, int16_t y, uint8_t colour) {
  if (on_screen(x, y)) screen[y * screen_width + x] = colour;
}

uint8_t get_pixel(int16_t x, int16_t y) {
  return on_screen(x, y) ? screen[y * screen_width + x] : 0;
}

void vertical_line(int16_t x, int16_t first_row, int16_t end_row,
                   uint8_t colour) {
  for (int16_t y = first_row; y < end_row; ++y) put_pixel(x, y, colour);
}

void wait_retrace() {
  while (pc::port_in(input_status_1) & vertical_retrace) {
  }  // a retrace already under way is let pass
  while (!(pc::port_in(input_status_1) & vertical_retrace)) {
  }  // and the next one awaited
}

void write_dac(uint8_t first, const palette_entry* table, int count) {
  for (int k = 0; k < count; ++k) {
    pc::port_out(dac_write_index, static_cast<uint8_t>(first + k));
    pc::port_out(dac_data, table[k].red);
    pc::port_out(dac_data, table[k].green);
    pc::port_out(dac_data, table[k].blue);
  }
}

void set_palette_block(uint8_t first, const palette_entry* table,
                       int count) {
  pc::Regs r;
  r.set_bx(first);
  r.set_cx(static_cast<uint16_t>(count));
  // The BIOS only reads the table.
  r.es_dx = const_cast<uint8_t*>(&table[0].red);
  palette_call(r, 0x12);
}

void get_palette_block(uint8_t first, palette_entry* table, int count) {
  pc::Regs r;
  r.set_bx(first);
  r.set_cx(static_cast<uint16_t>(count));
  r.es_dx = &table[0].red;
  palette_call(r, 0x17);
}

void set_dac_entry(uint8_t reg, uint8_t red, uint8_t green,
                   uint8_t blue) {
  pc::Regs r;
  r.bl = reg;
  r.dh = red;
  r.ch = green;
  r.cl = blue;
  palette_call(r, 0x10);
}

void get_dac_entry(uint8_t reg, uint8_t& red, uint8_t& green,
                   uint8_t& blue) {
  pc::Regs r;
  r.bl = reg;
  palette_call(r, 0x15);
  red = r.dh;
  green = r.ch;
  blue = r.cl;
}

void build_ramp_palette(palette_entry* table) {
  for (uint8_t i = 0; i < 64; ++i) {
    uint8_t fall = static_cast<uint8_t>(63 - i);
    table[i] = {i, fall, 0};        // green fading into red
    table[64 + i] = {fall, 0, i};   // red fading into blue
    table[128 + i] = {0, i, fall};  // blue fading into green
  }
}

void rotate_palette(palette_entry* table, int count) {
  palette_entry first = table[0];
  for (int k = 0; k < count - 1; ++k) table[k] = table[k + 1];
  table[count - 1] = first;
}

bool key_waiting() { return pc::crt::key_pressed(); }

uint8_t get_key() { return pc::crt::read_key(); }

void delay_ms(uint16_t ms) { pc::crt::delay(ms); }
