// The run time's text console: a window on the screen, a cursor inside it,
// output in the current text attribute, keys, delays and the DOS idle call.
// Coordinates are 1-based and relative to the window, as the run time has them.
#pragma once

#include <cstdint>
#include <string>

namespace pc::crt {

struct CrtState {
  uint8_t win_left = 0, win_top = 0, win_right = 79, win_bottom = 24;  // 0-based inclusive
  uint8_t text_attr = 0x07;
  bool check_snow = false;
  uint8_t pending_scan = 0;  // ReadKey's second byte of an extended key
  bool has_pending_scan = false;
  uint8_t last_scan = 0;     // the scan code of the key ReadKey took last
  // The video mode the window belongs to: when the BIOS sets a mode or the
  // rows change, the window becomes the whole new screen.
  uint32_t mode_changes_seen = 0;
  // Where a copy of the console's text goes as plain lines (-1: nowhere),
  // and the line being written.
  int copy_fd = -1;
  std::string copy_line;
};

// The machine lends the console its state.
void bind_crt(CrtState* state);

void window(int x1, int y1, int x2, int y2);  // absolute screen columns and rows

// When standard output is not a terminal, what the program writes to the
// console in a text mode goes to it too, as plain text lines (UTF-8), as
// redirection did on the PC; the screen shows it all the same.
void copy_console_when_redirected();
// The line begun so far, out (before the program reads an answer, and at
// its end).
void flush_console_copy();
void gotoxy(int x, int y);                    // ignored outside the window
int wherex();
int wherey();

void write_char(uint8_t ch);                  // 07h bell, 08h back, 0Ah line feed, 0Dh return
void write_glyph(uint8_t ch);                 // any code as its glyph, those four too (direct video)
void write(const uint8_t* text, int length);
void write(const char* text);                 // NUL-terminated, bytes are CP437
void write_line(const char* text);            // then CR LF

uint8_t text_attr();
void set_text_attr(uint8_t attr);
void text_color(uint8_t colour);              // foreground 0..15, +128 blink
void text_background(uint8_t colour);         // background 0..7

void clr_scr();
void clr_eol();
void ins_line();
void del_line();
void text_mode(uint8_t mode);

bool key_pressed();
uint8_t read_key();                           // 0 and then the scan code for an extended key
// The scan code of the key read_key took last. A character key has the
// scan code of its key; one typed by its code (Alt and the keypad's digits
// on the PC, a character outside ASCII from the terminal) has 0, so that
// the glyph of 0Dh is not Enter.
uint8_t last_key_scan();
void delay(int ms);

void set_check_snow(bool on);
bool check_snow();

// Interrupt 28h: the program is idle. Waits (in the host, without using the
// CPU) until a key or a signal arrives.
void dos_idle();

void beep();

}  // namespace pc::crt
