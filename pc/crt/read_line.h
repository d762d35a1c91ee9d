// ReadLn on the run time's console: one line of input.
#pragma once

namespace pc::crt {

// Reads one line into `buffer` (at most capacity - 1 characters and a
// terminating NUL; the rest of a longer line is read and dropped) and
// returns its length. The line comes from the keyboard, typed on the
// console with echo (Backspace takes back a character, Enter ends the
// line), when standard input is a terminal or when the headless host has
// scripted keys to type; otherwise from standard input, a pipe or a file,
// without echo, as DOS reads redirected input. End of input gives what was
// read so far, maybe nothing.
int read_line(char* buffer, int capacity);

}  // namespace pc::crt
