#include "pc/crt/read_line.h"

#include <unistd.h>

#include <cstdio>

#include "pc/crt/crt.h"
#include "pc/host_link.h"

namespace pc::crt {
namespace {

bool typed_on_keyboard() { return isatty(STDIN_FILENO) || keys_scripted(); }

int read_from_keyboard(char* buffer, int capacity) {
  int length = 0;
  for (;;) {
    uint8_t ch = read_key();
    if (ch == 0) {
      read_key();  // the scan code of an extended key: nothing to edit with
    } else if (ch < 0x20 && last_key_scan() == 0) {
      // The glyph of a control code typed by its code (the note of 0Dh, the
      // arrow of 1Bh): no control key, and the console would not show it.
    } else if (ch == 0x0D) {
      write_char(0x0D);
      write_char(0x0A);
      break;
    } else if (ch == 0x08) {
      if (length > 0) {
        --length;
        write("\x08 \x08");
      }
    } else if (ch >= 0x20 && length < capacity - 1) {
      buffer[length++] = static_cast<char>(ch);
      write_char(ch);
    }
  }
  buffer[length] = 0;
  return length;
}

int read_from_stream(char* buffer, int capacity) {
  int length = 0;
  int c;
  while ((c = std::getchar()) != EOF && c != '\n')
    if (length < capacity - 1) buffer[length++] = static_cast<char>(c);
  if (length > 0 && buffer[length - 1] == '\r') --length;  // a DOS line end
  buffer[length] = 0;
  return length;
}

}  // namespace

int read_line(char* buffer, int capacity) {
  if (capacity <= 0) return 0;
  flush_console_copy();  // the question is out before the answer is read
  return typed_on_keyboard() ? read_from_keyboard(buffer, capacity) : read_from_stream(buffer, capacity);
}

}  // namespace pc::crt
