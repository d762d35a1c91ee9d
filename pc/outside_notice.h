// A descriptor from outside the PC that a program waits on beside its keys
// (the builder's watch hands the viewer new issues through one). When it
// has something to read, the host's wait for a key ends with the marker key
// kNoticeScan in the keyboard buffer, once; the descriptor is looked at
// again only after the program has read what was there and says so. The
// descriptor is the process's, not a machine's: one at most.
#pragma once

namespace pc {

// Starts (fd >= 0) or ends (-1) the watch on a descriptor.
void watch_outside_notice(int fd);

// The descriptor a host's wait should poll: -1 when there is none, or while
// a notice is noted and not yet taken.
int outside_notice_fd();

// The host saw the descriptor readable (or closed): a notice is noted.
void note_outside_notice();

// A noted notice waits for its marker key; the host, once the key is in
// the buffer, says it is delivered.
bool outside_notice_waiting();
void outside_notice_delivered();

// The program has read what the descriptor had: watch it again.
void outside_notice_taken();

}  // namespace pc
