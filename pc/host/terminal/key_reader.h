// Keys from a terminal into the BIOS keyboard buffer, for every host that
// reads the terminal (text and terminal graphics): bytes read with a
// timeout, decoded by the table-driven KeyDecoder, and two rules kept in
// this one place:
// - Esc: a lone Esc (or Esc and a key, read as Alt) is decided once the
//   terminal has been quiet for ESCDELAY milliseconds, else 25.
// - A full buffer: a key that does not fit waits here (and the keys after
//   it in the decoder) until the program has read some.
// Mouse reports go to the mouse unit, placed on the screen by the host.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/host/terminal/key_decoder.h"
#include "pc/host/terminal/terminal_io.h"

namespace pc {

class KeyReader {
 public:
  KeyReader();

  // Starts over with the key sequences of a terminal flavour.
  void reset(KeyFlavour flavour);

  // Moves decoded keys into the BIOS buffer, as many as fit; returns how
  // many moved.
  int deliver();

  // Where a mouse event on the terminal's cells lands on the screen: the
  // host moves it there, or says false for a place off the screen (the
  // event is dropped). Without one the cells are the screen's.
  void set_mouse_place(std::function<bool(MouseEvent&)> place) { mouse_place_ = std::move(place); }

  enum class Read { Bytes, Quiet, EscTimedOut, Gone };
  // Waits up to `wait_ms` (-1: no limit) for bytes, shortened to when a
  // pending Esc must be decided; while a key waits for room, an unlimited
  // wait becomes 10 ms.
  // EscTimedOut: the Esc delay had passed and nothing was read; Quiet:
  // nothing came; Gone: the terminal is gone (hang-up, read error).
  Read read(TerminalIo& io, int wait_ms);

  int esc_delay_ms() const { return esc_delay_ms_; }

 private:
  KeyDecoder decoder_;
  int esc_delay_ms_;
  bool have_held_key_ = false;
  PcKey held_key_;
  MouseEvent held_mouse_;
  std::function<bool(MouseEvent&)> mouse_place_;
  uint64_t last_byte_ms_ = 0;
};

// ESCDELAY from the environment (1 to 10,000 ms), else 25.
int esc_delay_from_environment();

}  // namespace pc
