// The units' one way to the host: the picture of the machine handed to it,
// its clock, the waits for keys and time, the bell, and the hand-over of the
// terminal to a child. The machine installs the host; no unit holds one.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host/host.h"

namespace pc {

struct HostLinkState {
  Host* host = nullptr;
  uint64_t last_present_ms = 0;
  uint32_t repaints = 0;  // full repaints asked for
  uint64_t owed_ns = 0;   // program time not yet let pass (spend_program_time)
  // While the program is busy, the clock time its work so far reaches: the
  // time it really took to run is let pass inside it, not on top of it.
  bool busy = false;
  uint64_t busy_until_ms = 0;
};

// The machine lends the unit its host.
void bind_host_link(HostLinkState* state);

// What the host is to show now: the video mode, the text screen or the
// mode-13h frame, and the scrolls noted since the last present.
Picture current_picture();

// Shows the current picture through the host now; the scrolls noted so far
// are used up by it.
void present();

// Shows it if the last present is more than 1/60 s ago: long work stays
// visible without flooding the terminal.
void present_if_due();

// The host's clock in milliseconds (virtual on the headless host).
uint64_t now_ms();

// Waits for a key or for `timeout_ms` (-1: no limit, 0: just look); true
// when a key is in the keyboard buffer.
bool wait_for_input(int timeout_ms);

// Lets `ms` milliseconds pass.
void pass_time(int ms);

// The program has been busy for `ns` nanoseconds of the period machine
// (the pace of video memory, pc/vga/bus_pace.h): the clock it sees moves on
// by as much. The time is let pass in slices of about a frame, each after a
// present, so that a drawing grows on the display at its pace; what is
// left of it passes before the clock is next read or waited on.
void spend_program_time(uint64_t ns);

void ring_bell();

// The display is drawn again from scratch at the next present, whatever the
// host believes it shows.
void repaint_display();

// Stops the program for the shell's job control (SIGTSTP): the host gives
// the terminal back first and takes it again, as it was, when continued.
void stop_for_shell();

// True while a script has keys to type (headless runs).
bool keys_scripted();

// Hands the user a file written to this PC's disk (its bytes from `from`
// on), named `name`: a download in the web page, nothing where the disk stays.
void offer_file(const std::string& path, const std::string& name, uint64_t from = 0);

// The terminal or window goes to a child process and comes back.
void hand_host_to_child();
void take_host_back(bool child_wrote_terminal);

}  // namespace pc
