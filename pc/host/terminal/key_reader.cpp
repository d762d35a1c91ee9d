/*
 * Carries keys and mouse events from the terminal through the decoder into the keyboard buffer and
 * mouse unit, in order. A caller alternates read(), which feeds the decoder or ends a pending Esc,
 * with deliver(), which empties it until an entry is refused. That one entry is held here and
 * tried first next time.
 */
#include "pc/host/terminal/key_reader.h"

#include <cstdlib>

#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"
#include "pc/monotonic_clock.h"
#include "pc/outside_notice.h"

namespace pc {
namespace {

constexpr int kDefaultEscDelayMs = 25;
constexpr int kHeldKeyPollMs = 10;  // a full buffer drains only when the program reads

bool is_mouse_marker(PcKey key) { return key.ch == 0 && key.scan == kMouseEventScan; }

}  // namespace

int esc_delay_from_environment() {
  const char* v = std::getenv("ESCDELAY");
  if (!v || !*v) return kDefaultEscDelayMs;
  char* end = nullptr;
  // The whole value must be a number in range: 50 is taken, but "50ms", 0 and 20000 give the
  // default.
  long ms = std::strtol(v, &end, 10);
  if (!end || *end || ms < 1 || ms > 10000) return kDefaultEscDelayMs;
  return static_cast<int>(ms);
}

KeyReader::KeyReader() : esc_delay_ms_(esc_delay_from_environment()) {}

void KeyReader::reset(KeyFlavour flavour) {
  decoder_ = KeyDecoder(flavour);
  esc_delay_ms_ = esc_delay_from_environment();
  have_held_key_ = false;
}

int KeyReader::deliver() {
  int moved = 0;
  // The notice is marked delivered only once pushed, so a full buffer leaves it waiting for the
  // next call.
  if (outside_notice_waiting() && push_key(PcKey{0, kNoticeScan})) {
    outside_notice_delivered();
    ++moved;
  }
  for (;;) {
    if (!have_held_key_) {
      if (!decoder_.next_key(held_key_, &held_mouse_)) return moved;
      have_held_key_ = true;
      // Placed only when taken from the decoder, so a retry does not move the event twice.
      if (is_mouse_marker(held_key_) && mouse_place_ && !mouse_place_(held_mouse_)) {
        have_held_key_ = false;  // off the screen
        continue;
      }
    }
    bool pushed = is_mouse_marker(held_key_) ? push_mouse_event(held_mouse_) : push_key(held_key_);
    if (!pushed) return moved;  // the buffer is full: keep the key for later
    have_held_key_ = false;
    ++moved;
  }
}

KeyReader::Read KeyReader::read(TerminalIo& io, int wait_ms) {
  if (decoder_.pending()) {
    uint64_t quiet = monotonic_ms() - last_byte_ms_;
    if (quiet >= static_cast<uint64_t>(esc_delay_ms_)) {
      decoder_.timeout();
      return Read::EscTimedOut;
    }
    // With a delay of 25 ms and 10 ms already quiet, the wait is at most 15.
    int left = esc_delay_ms_ - static_cast<int>(quiet);
    if (wait_ms < 0 || left < wait_ms) wait_ms = left;
  }
  if (have_held_key_ && wait_ms < 0) wait_ms = kHeldKeyPollMs;
  uint8_t bytes[256];
  int n = io.read_bytes(bytes, sizeof bytes, wait_ms);
  if (n < 0) return Read::Gone;
  if (n == 0) return Read::Quiet;
  decoder_.feed(bytes, n);
  last_byte_ms_ = monotonic_ms();
  return Read::Bytes;
}

}  // namespace pc
