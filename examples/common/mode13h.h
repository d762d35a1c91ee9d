// Mode-13h basics: the screen, the colour registers, the keyboard and
// the clock, as every example program of this issue uses them.
//
// Mode 13h is 320 x 200 pixels with one byte per pixel. The byte is not
// a colour but the number of a colour register: the VGA has 256 of
// them, each mixed from 64 levels (0..63) of red, green and blue.
// Change a register and every pixel of that number changes colour at
// once -- the trick behind all the palette animation in this issue.
#pragma once

#include <cstdint>

#include "pc/vga/frame_pointer.h"

// One entry of a palette table: a colour register's three components.
struct palette_entry {
  uint8_t red, green, blue;  // 0..63 each
};

constexpr int screen_width = 320;
constexpr int screen_height = 200;

// The 64,000 bytes of the screen: pixel (x, y) is screen[y * 320 + x].
// Valid after set_graphics_mode. A FramePointer works like a uint8_t*,
// and every store through it goes over the bus to the VGA card and
// takes as long as it did on the machine the issue runs at
// (VELLUM_SPEED): consecutive bytes share bus cycles, so a row costs
// less than a column.
using pc::FramePointer;
extern FramePointer screen;

// fill_frame(p, colour, count): the memset of the screen, as stores.
using pc::fill_frame;

// Video modes through the BIOS (interrupt 10h, function 00h).
void set_graphics_mode();  // mode 13h: cleared screen, default palette
void set_text_mode();      // mode 03h: 80 x 25 colour text

// True if a VGA is the active display: display combination code 7
// (analog mono) or 8 (analog colour).
bool vga_present();

// Off the screen nothing is written and 0 is read.
void put_pixel(int16_t x, int16_t y, uint8_t colour);
uint8_t get_pixel(int16_t x, int16_t y);

// Column x from first_row up to end_row - 1: the end row itself is
// not drawn.
void vertical_line(int16_t x, int16_t first_row, int16_t end_row,
                   uint8_t colour);

// Waits for the start of the next vertical retrace (70 a second).
void wait_retrace();

// Palette tables into and out of the colour registers. write_dac talks
// to the DAC ports itself; the others ask the BIOS (interrupt 10h,
// function 10h).
void write_dac(uint8_t first, const palette_entry* table, int count);
void set_palette_block(uint8_t first, const palette_entry* table,
                       int count);
void get_palette_block(uint8_t first, palette_entry* table, int count);
void set_dac_entry(uint8_t reg, uint8_t red, uint8_t green,
                   uint8_t blue);
void get_dac_entry(uint8_t reg, uint8_t& red, uint8_t& green,
                   uint8_t& blue);

// The 192-entry ramp: green to red, red to blue, blue back to green.
// The table is a closed ring: rotate it for ever, it shows no seam.
constexpr int ramp_size = 192;
void build_ramp_palette(palette_entry* table);

// Each entry moves one place down; the first becomes the last.
void rotate_palette(palette_entry* table, int count);

// The keyboard: key_waiting leaves the key where it is; get_key
// takes one code. An extended key gives 0 first, and its scan code
// on the next call.
bool key_waiting();
uint8_t get_key();

void delay_ms(uint16_t ms);
