/*
 * Turns the last presented frame into escape sequences and reads keys in the waits between
 * drawings. present() keeps the picture and either draws it or marks it held back; pump(), behind
 * wait_input() and sleep_ms(), draws a held-back one later. draw() takes the frame through RGB and
 * cells to the difference from the cells last sent. resume() sets active_, and suspend() or
 * shutdown() clears it, so a repeated call does nothing.
 */
#include "pc/host/termgfx/termgfx_host.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>

#include "pc/exit_chain.h"
#include "pc/host/terminal/terminal_caps.h"
#include "pc/keyboard/keyboard.h"
#include "pc/monotonic_clock.h"
#include "pc/vga/frame_rgb.h"

namespace pc {
namespace {

constexpr int kMinPictureMs = 33;  // at most 30 pictures a second
// Alternate screen, hidden cursor, plain colours, cleared screen; kLeave brings back the cursor
// and the normal screen.
const char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
const char kLeave[] = "\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";

}  // namespace

TermGfxHost::TermGfxHost(TerminalIo& io, bool palette256)
    : io_(io), palette256_(palette256), rgb_(kFrameWidth * kFrameHeight) {}

TermGfxHost::~TermGfxHost() { shutdown(picture_); }

uint64_t TermGfxHost::now_ms() { return monotonic_ms(); }

// Draws nothing itself: with shown_ empty and the size zeroed, the next draw() lays the picture
// out anew and sends every cell. active_ is set before registering, since the stop callbacks do
// nothing while it is false.
void TermGfxHost::resume(bool) {
  if (active_ || !io_.is_open()) return;
  if (!io_.enter_raw()) return;
  io_.put(kEnter);
  io_.flush();
  shown_.clear();
  columns_ = rows_ = 0;
  active_ = true;
  hold_terminal_for_stops(this);
}

void TermGfxHost::suspend() {
  if (!active_) return;
  active_ = false;
  let_go_for_stops(this);
  io_.put(kLeave);
  io_.flush();
  io_.restore_modes();
}

// Unlike suspend(), discards queued output first, so the leave sequence does not follow the rest
// of a picture.
void TermGfxHost::shutdown(const Picture&) {
  if (!active_) return;
  active_ = false;
  let_go_for_stops(this);
  io_.discard_output();
  io_.write_now(kLeave, sizeof kLeave - 1);
  io_.restore_modes();
}

// active_ stays true, which tells enter_after_stop() to take the terminal again.
void TermGfxHost::leave_for_stop() {
  if (!active_) return;
  io_.write_now(kLeave, sizeof kLeave - 1);
  io_.restore_modes();
}

void TermGfxHost::enter_after_stop() {
  if (!active_) return;
  io_.enter_raw();
  io_.write_now(kEnter, sizeof kEnter - 1);
  // Only a flag: pump() does the drawing, which may resize buffers.
  redraw_after_stop_ = 1;
}

void TermGfxHost::beep() {
  if (!active_) return;
  io_.put_char('\a');
  io_.flush();
}

void TermGfxHost::present(const Picture& picture) {
  picture_ = picture;
  have_picture_ = true;
  if (!active_) return;
  // After a drawing at 1000 ms, a picture at 1020 is held back; one at 1033 is drawn if the queue
  // is empty.
  if (now_ms() - last_draw_ms_ < kMinPictureMs || terminal_behind()) {
    held_back_ = true;  // drawn by the next wait when it falls due
    return;
  }
  draw();
}

// The last picture is not all out of the terminal's queue yet: a slow
// terminal gets the newest picture when it has taken the last one, rather
// than a queue of old ones.
bool TermGfxHost::terminal_behind() const {
  int queued = 0;
  return ioctl(io_.fd(), TIOCOUTQ, &queued) == 0 && queued > 0;
}

void TermGfxHost::draw() {
  held_back_ = false;
  last_draw_ms_ = now_ms();
  int c = 80, r = 24;
  io_.size(c, r);
  // The old cells no longer match the new layout, so the screen is cleared and shown_ emptied for
  // a full redraw.
  if (c != columns_ || r != rows_) {
    columns_ = c, rows_ = r;
    layout_ = fit_half_blocks(c, r);
    shown_.clear();
    io_.put("\x1b[0m\x1b[2J");
  }
  if (!have_picture_ || !picture_.frame.pixels) return;
  frame_to_rgb(picture_.frame.pixels, picture_.frame.dac, picture_.frame.pel_mask, rgb_.data());
  scale_to_cells(rgb_.data(), layout_, wanted_);
  if (palette256_) quantize_to_256(wanted_);
  out_.clear();
  diff_cells(layout_, shown_, wanted_, palette256_, out_);
  if (!out_.empty()) {
    out_ += "\x1b[0m";
    io_.put(out_.data(), out_.size());
    io_.flush();
  }
  // What was just sent becomes the base of the next difference, and the old buffer is reused for
  // wanted_.
  shown_.swap(wanted_);
  ++pictures_;
}

bool TermGfxHost::pump(int timeout_ms, bool until_key) {
  uint64_t deadline = timeout_ms < 0 ? UINT64_MAX : now_ms() + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    keys_.deliver();
    if (until_key && key_in_buffer()) return true;
    if (redraw_after_stop_) {  // the whole picture again, whatever changed
      redraw_after_stop_ = 0;
      shown_.clear();
      columns_ = rows_ = 0;
      draw();
    }
    uint64_t now = now_ms();
    if (held_back_ && now - last_draw_ms_ >= kMinPictureMs && !terminal_behind()) draw();
    if (now >= deadline) return key_in_buffer();
    uint64_t wait = deadline - now;
    if (held_back_) wait = std::min<uint64_t>(wait, kMinPictureMs - (now - last_draw_ms_));
    if (!active_) return key_in_buffer();  // not ours to read now
    // The cap keeps an endless wait within an int; the loop comes round again for longer ones.
    KeyReader::Read r = keys_.read(io_, static_cast<int>(std::min<uint64_t>(wait, 1000000)));
    if (r == KeyReader::Read::Gone) return key_in_buffer();  // the terminal is gone
    if (signal_pending()) return key_in_buffer();
  }
}

bool TermGfxHost::wait_input(int timeout_ms) {
  if (key_in_buffer()) return true;
  return pump(timeout_ms, true);
}

// Zero and below return at once, because pump() takes a negative time as no limit.
void TermGfxHost::sleep_ms(int ms) {
  if (ms > 0) pump(ms, false);
}

Host* make_termgfx_host(ColourDepth colours) {
  TerminalIo& io = shared_terminal_io();
  if (!io.is_open() && !io.open_controlling()) return nullptr;
  // 24-bit colour only where the terminal says it has it; 256 otherwise.
  ColourDepth depth = choose_colour_depth(read_terminal_facts(io.fd()), colours);
  return new TermGfxHost(io, depth != ColourDepth::Direct);
}

}  // namespace pc
