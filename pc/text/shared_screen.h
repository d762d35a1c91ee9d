// The text screen shared with child programs. On the PC a program and the
// programs it starts write into the one video memory, so a child finds the
// screen as its parent left it and the parent finds the child's last screen
// when it returns. Here the text memory and the video state that goes with
// it (mode, rows, cursor, console attribute, and the BIOS keyboard buffer,
// so that a key a program left unread waits for the next reader) live in a
// memory file that child processes inherit through VELLUM_SCREEN_FD.
#pragma once

namespace pc {

// At start-up: takes over the screen of the parent when the environment
// names a valid one (true: the video state is the parent's, nothing is
// cleared), else creates a new shared screen for this program's children.
bool attach_shared_screen();

// Writes this program's video state into the shared screen, for a child
// about to start or for the parent when this program ends.
void publish_screen_state();

// Takes the video state that a child left in the shared screen.
void adopt_screen_state();

// Counts the ends of programs that shared this screen: a child whose end
// leaves the count as it was did not draw on it.
unsigned shared_screen_exits();
void note_shared_screen_exit();

}  // namespace pc
