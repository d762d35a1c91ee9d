#include "pc/host/terminal/key_decoder.h"

#include <cctype>
#include <cstring>
#include <string>

#include "pc/keyboard/key_names.h"
#include "pc/text/cp437.h"

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;

// xterm's modifier parameter m is 1 + Shift 1 + Alt 2 + Ctrl 4.
std::string modifier_prefix(int m) {
  int bits = m - 1;
  std::string prefix;
  if (bits & 4) prefix += "C-";
  if (bits & 2) prefix += "A-";
  if (bits & 1) prefix += "S-";
  return prefix;
}

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Bytes of a UTF-8 sequence that starts with `lead`; 0 when it cannot lead.
int utf8_length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void add_entry(KeyDecoder::Table& t, const char* bytes, size_t length, PcKey key) {
  if (t.entry_count == KeyDecoder::Table::kMaxEntries || length == 0 || length > sizeof t.entries[0].bytes) {
    ++t.unresolved_rows;
    return;
  }
  KeyDecoder::Entry& e = t.entries[t.entry_count++];
  std::memcpy(e.bytes, bytes, length);
  e.length = static_cast<uint8_t>(length);
  e.key = key;
}

void expand_row(KeyDecoder::Table& t, const KeySequence& row) {
  std::string bytes = row.bytes;
  size_t at = bytes.find("%m");
  PcKey key;
  if (at == std::string::npos) {
    if (key_from_name(row.key, key))
      add_entry(t, bytes.data(), bytes.size(), key);
    else
      ++t.unresolved_rows;
    return;
  }
  for (int m = 2; m <= 8; ++m) {
    std::string expanded = bytes.substr(0, at) + static_cast<char>('0' + m) + bytes.substr(at + 2);
    if (key_from_name(modifier_prefix(m) + row.key, key))
      add_entry(t, expanded.data(), expanded.size(), key);
    else
      ++t.unresolved_rows;
  }
}

// Expanding the table names every key through the key names: done once a
// flavour, since a terminal host makes a decoder at its start and again on
// every return from a child. The tables never change once built.
const KeyDecoder::Table* table_for(KeyFlavour flavour) {
  static KeyDecoder::Table* built[kAllKeyFlavours + 1] = {};
  KeyDecoder::Table*& table = built[flavour & kAllKeyFlavours];
  if (!table) {
    table = new KeyDecoder::Table;
    for (size_t i = 0; i < kKeySequenceCount; ++i)
      if (kKeySequences[i].flavours & flavour) expand_row(*table, kKeySequences[i]);
  }
  return table;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyFlavour flavour) : flavour_(flavour) {}

const KeyDecoder::Table& KeyDecoder::table() const {
  if (!table_) table_ = table_for(flavour_);
  return *table_;
}

int KeyDecoder::unresolved_rows() const { return table().unresolved_rows; }

void KeyDecoder::feed(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; ++i) feed(bytes[i]);
}

// A control sequence longer than any key or report (a mouse report with a
// run of digits) is swallowed whole, up to its final byte, so that its tail
// does not come out as keys; any other runaway bytes are dropped.
void KeyDecoder::feed(uint8_t byte) {
  if (swallowing_) {
    if (byte >= 0x20 && byte <= 0x3F) return;  // parameter and intermediate bytes
    swallowing_ = false;
    if (is_final_byte(byte)) return;
  }
  if (pending_length_ == static_cast<int>(sizeof pending_)) {
    swallowing_ = pending_[0] == kEsc && pending_[1] == '[';
    drop(pending_length_);
    if (swallowing_) {
      feed(byte);
      return;
    }
  }
  pending_[pending_length_++] = byte;
  decode_pending();
}

void KeyDecoder::timeout() {
  swallowing_ = false;  // its end never came: what follows is keys again
  if (pending_length_ == 0) return;
  if (pending_[0] != kEsc) {  // an unfinished UTF-8 character
    drop(pending_length_);
    return;
  }
  uint8_t rest[sizeof pending_];
  int rest_length = pending_length_ - 1;
  std::memcpy(rest, pending_ + 1, static_cast<size_t>(rest_length));
  pending_length_ = 0;
  PcKey key;
  if (rest_length > 0 && rest[0] < 0x80 && std::isalnum(rest[0]) &&
      key_from_name(std::string("A-") + static_cast<char>(rest[0]), key)) {
    emit(key);  // Alt plus a letter whose ESC prefix looked like a sequence (ESC O)
    feed(rest + 1, rest_length - 1);
    return;
  }
  emit_named("Esc");
  feed(rest, rest_length);
}

bool KeyDecoder::next_key(PcKey& key, MouseEvent* mouse) {
  if (queue_count_ == 0) return false;
  key = queue_[queue_head_].key;
  if (mouse) *mouse = queue_[queue_head_].mouse;
  queue_head_ = (queue_head_ + 1) % kQueueCapacity;
  --queue_count_;
  return true;
}

void KeyDecoder::emit(PcKey key, const MouseEvent& mouse) {
  if (queue_count_ == kQueueCapacity) return;  // the reader is far behind: lose the key, as the PC would
  queue_[(queue_head_ + queue_count_) % kQueueCapacity] = Decoded{key, mouse};
  ++queue_count_;
}

void KeyDecoder::emit_named(const char* name) {
  PcKey key;
  if (key_from_name(name, key)) emit(key);
}

void KeyDecoder::drop(int count) {
  if (count >= pending_length_) {
    pending_length_ = 0;
    return;
  }
  std::memmove(pending_, pending_ + count, static_cast<size_t>(pending_length_ - count));
  pending_length_ -= count;
}

void KeyDecoder::decode_pending() {
  while (pending_length_ > 0) {
    int before = pending_length_;
    if (pending_[0] == kEsc)
      decode_escape();
    else
      decode_plain();
    if (pending_length_ == before) return;  // waiting for more bytes
  }
}

void KeyDecoder::decode_plain() {
  uint8_t b = pending_[0];
  if (b < 0x80) {
    const Table& t = table();
    for (int i = 0; i < t.entry_count; ++i)
      if (t.entries[i].length == 1 && t.entries[i].bytes[0] == b) {
        emit(t.entries[i].key);
        drop(1);
        return;
      }
    PcKey key;
    if (key_from_name(std::string(1, static_cast<char>(b)), key))
      emit(key);
    else if (b >= 0x20)
      emit(PcKey{b, 0});
    drop(1);
    return;
  }
  int need = utf8_length(b);
  if (need == 0) {  // a stray continuation byte or an invalid lead
    drop(1);
    return;
  }
  for (int i = 1; i < pending_length_ && i < need; ++i)
    if ((pending_[i] & 0xC0) != 0x80) {  // broken character: drop its lead, keep the rest
      drop(1);
      return;
    }
  if (pending_length_ < need) return;
  uint32_t cp = b & (0xFF >> (need + 1));
  for (int i = 1; i < need; ++i) cp = (cp << 6) | (pending_[i] & 0x3F);
  uint8_t code;
  if (unicode_to_cp437(cp, code)) emit(PcKey{code, 0});
  drop(need);
}

// One mouse report: a marker key with its event when the table knows the
// button, else nothing.
void KeyDecoder::mouse_report(int code, int col, int row) {
  code &= ~(4 | 8 | 16);  // Shift, Alt, Ctrl
  for (size_t i = 0; i < kMouseButtonCount; ++i)
    if (kMouseButtons[i].code == code) {
      if (col >= 1 && row >= 1) emit(PcKey{0, kMouseEventScan}, MouseEvent{kMouseButtons[i].kind, col, row});
      return;
    }
}

// xterm's mouse reports: the SGR form ESC [ < button ; column ; row, then M
// for a press or m for a release, and the older form ESC [ M and three
// bytes, each 32 above its value. True when the pending bytes are a report
// or the start of one (a whole report is taken).
bool KeyDecoder::decode_mouse() {
  if (pending_length_ < 3 || pending_[1] != '[') return false;
  if (pending_[2] == 'M') {
    if (pending_length_ < 6) return true;
    mouse_report(pending_[3] - 32, pending_[4] - 32, pending_[5] - 32);
    drop(6);
    return true;
  }
  if (pending_[2] != '<') return false;
  int values[3] = {0, 0, 0}, n = 0;
  for (int i = 3; i < pending_length_; ++i) {
    uint8_t b = pending_[i];
    if (b >= '0' && b <= '9') {
      if (values[n] < 100000) values[n] = values[n] * 10 + (b - '0');
    } else if (b == ';' && n < 2) {
      ++n;
    } else if ((b == 'M' || b == 'm') && n == 2) {
      if (b == 'M') mouse_report(values[0], values[1], values[2]);  // releases are not events
      drop(i + 1);
      return true;
    } else {
      drop(b == kEsc ? i : i + 1);  // no report after all; a new sequence keeps its Esc
      return true;
    }
  }
  return true;  // wait for the rest
}

void KeyDecoder::decode_escape() {
  if (decode_mouse()) return;
  const Entry* exact = nullptr;
  bool longer = false;
  const Table& t = table();
  for (int i = 0; i < t.entry_count; ++i) {
    const Entry& e = t.entries[i];
    if (e.length < pending_length_ || std::memcmp(e.bytes, pending_, static_cast<size_t>(pending_length_)) != 0)
      continue;
    if (e.length == pending_length_)
      exact = &e;
    else
      longer = true;
  }
  if (exact && !longer) {
    emit(exact->key);
    drop(pending_length_);
    return;
  }
  if (longer) return;  // wait for the rest (or the Esc delay)

  // No row matches these bytes.
  uint8_t second = pending_[1];
  if (pending_length_ == 2) {
    PcKey key;
    if (second < 0x80 && std::isalnum(second) && key_from_name(std::string("A-") + static_cast<char>(second), key)) {
      emit(key);  // Alt+letter or Alt+digit sent as an ESC prefix
      drop(2);
      return;
    }
    emit_named("Esc");  // Esc, then the byte as a key of its own
    drop(1);
    return;
  }
  uint8_t last = pending_[pending_length_ - 1];
  if (last == kEsc) {  // a new sequence began before this one ended
    drop(pending_length_ - 1);
    return;
  }
  // An unknown CSI or SS3 sequence: swallow it whole once it is complete,
  // so its bytes do not turn into letters.
  bool complete = is_final_byte(last) || (last == '$' && pending_length_ > 3);
  if (complete || pending_length_ >= 24) drop(pending_length_);
}

}  // namespace pc
