// Turns the bytes a terminal sends into PC keys, driven by the table of
// key_sequences.h. A pure unit: bytes go in, keys come out, and the caller
// reports when the terminal has been quiet long enough (ESCDELAY) for a
// lone Esc to be a key of its own. The terminal's mouse reports come out in
// the same order as the keys, each as the mouse marker key with its event.
#pragma once

#include <cstdint>

#include "pc/host/terminal/key_sequences.h"
#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"

namespace pc {

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyFlavour flavour = kXtermKeys);

  void feed(uint8_t byte);
  void feed(const uint8_t* bytes, int length);

  // The terminal has sent nothing for the Esc delay: what is pending is
  // not the start of a longer sequence (Esc alone, or Alt plus a key).
  void timeout();

  // True while bytes wait for the rest of a sequence (or the rest of one
  // too long to keep is being swallowed).
  bool pending() const { return pending_length_ > 0 || swallowing_; }

  // Takes the next decoded key. For the mouse marker key (kMouseEventScan)
  // `mouse`, when given, gets its event, placed on the terminal's cells
  // (1-based).
  bool next_key(PcKey& key, MouseEvent* mouse = nullptr);

  // Rows of the table that named no PC key (a fault of the table).
  int unresolved_rows() const;

  // The table's rows expanded to the byte sequences of one flavour: built
  // once for each flavour a process asks for, and shared by every decoder.
  struct Entry {
    uint8_t bytes[16];
    uint8_t length;
    PcKey key;
  };
  struct Table {
    static constexpr int kMaxEntries = 640;
    Entry entries[kMaxEntries];
    int entry_count = 0;
    int unresolved_rows = 0;
  };

 private:
  void decode_pending();
  void decode_plain();
  void decode_escape();
  bool decode_mouse();
  void mouse_report(int code, int col, int row);
  void emit(PcKey key, const MouseEvent& mouse = MouseEvent());
  void emit_named(const char* name);
  void drop(int count);

  // Taken at the first byte: a program's first screen need not wait for it.
  const Table& table() const;
  KeyFlavour flavour_;
  mutable const Table* table_ = nullptr;

  uint8_t pending_[32] = {};
  int pending_length_ = 0;
  bool swallowing_ = false;  // inside a control sequence too long to keep

  struct Decoded {
    PcKey key;
    MouseEvent mouse;  // of a mouse marker key
  };
  static constexpr int kQueueCapacity = 256;  // a whole read of keys
  Decoded queue_[kQueueCapacity];
  int queue_head_ = 0, queue_count_ = 0;
};

}  // namespace pc
