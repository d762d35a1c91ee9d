#include "pc/text/shared_screen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/host/host.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'S', 'C', 'R', 'N', '1'};

struct ScreenHeader {
  char magic[8];
  uint8_t mode, rows, cursor_col, cursor_row, cursor_start, cursor_end, blink, text_attr;
  uint32_t exits;  // programs that ended on this screen
  uint8_t key_count;  // the BIOS keyboard buffer goes with the screen: a key
  uint16_t keys[16];  // a program left unread waits for the next reader
};

constexpr size_t kSharedBytes = kTextMemoryBytes + 4096;

ScreenHeader* header() {
  uint8_t* shared = machine().text.shared;
  return shared ? reinterpret_cast<ScreenHeader*>(shared + kTextMemoryBytes) : nullptr;
}

uint8_t* map_screen(int fd) {
  void* p = mmap(nullptr, kSharedBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

bool inherit(const char* value) {
  char* end = nullptr;
  long fd = std::strtol(value, &end, 10);
  struct stat st;
  if (!end || *end || fd < 0 || fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<size_t>(st.st_size) != kSharedBytes)
    return false;
  uint8_t* p = map_screen(static_cast<int>(fd));
  if (!p) return false;
  const ScreenHeader* h = reinterpret_cast<const ScreenHeader*>(p + kTextMemoryBytes);
  if (std::memcmp(h->magic, kMagic, sizeof kMagic) != 0) {
    munmap(p, kSharedBytes);
    return false;
  }
  machine().text.shared = p;
  machine().text.inherited = true;
  return true;
}

void create() {
  int fd = memfd_create("vellum-screen", 0);  // inherited by children on purpose
  if (fd < 0) return;
  uint8_t* p = nullptr;
  if (ftruncate(fd, kSharedBytes) == 0) p = map_screen(fd);
  if (!p) {
    close(fd);
    return;
  }
  std::memcpy(p, machine().text.memory, kTextMemoryBytes);
  std::memcpy(p + kTextMemoryBytes, kMagic, sizeof kMagic);
  machine().text.shared = p;
  char value[16];
  std::snprintf(value, sizeof value, "%d", fd);
  setenv("VELLUM_SCREEN_FD", value, 1);
  publish_screen_state();
}

}  // namespace

bool attach_shared_screen() {
  const char* value = std::getenv("VELLUM_SCREEN_FD");
  if (value && inherit(value)) {
    adopt_screen_state();
    return true;
  }
  create();
  return false;
}

void publish_screen_state() {
  ScreenHeader* h = header();
  if (!h) return;
  const BiosVideoState& v = machine().video;
  h->mode = v.mode;
  h->rows = v.rows;
  h->cursor_col = v.cursor_col[0];
  h->cursor_row = v.cursor_row[0];
  h->cursor_start = v.cursor_start;
  h->cursor_end = v.cursor_end;
  h->blink = v.blink;
  h->text_attr = machine().crt.text_attr;
  const KeyboardState& k = machine().keyboard;
  int capacity = static_cast<int>(sizeof k.keys / sizeof k.keys[0]);
  h->key_count = 0;
  for (int i = 0; i < k.count && h->key_count < 16; ++i) h->keys[h->key_count++] = k.keys[(k.head + i) % capacity];
}

unsigned shared_screen_exits() {
  const ScreenHeader* h = header();
  return h ? h->exits : 0;
}

void note_shared_screen_exit() {
  ScreenHeader* h = header();
  if (h && machine().text.inherited) ++h->exits;
}

void adopt_screen_state() {
  const ScreenHeader* h = header();
  if (!h) return;
  Machine& m = machine();
  BiosVideoState& v = m.video;
  bool text = h->mode <= 3 || h->mode == 7;
  if (!text || (h->rows != 25 && h->rows != 43 && h->rows != 50)) return;
  if ((h->mode == 7) != (m.settings.adapter == Adapter::Mono)) return;
  v.mode = h->mode;
  v.rows = h->rows;
  v.cursor_col[0] = h->cursor_col < kTextColumns ? h->cursor_col : 0;
  v.cursor_row[0] = h->cursor_row < h->rows ? h->cursor_row : 0;
  v.cursor_start = h->cursor_start;
  v.cursor_end = h->cursor_end;
  v.blink = h->blink != 0;
  m.crt.text_attr = h->text_attr;
  clear_key_buffer();
  for (int i = 0; i < h->key_count && i < 16; ++i)
    push_key(PcKey{static_cast<uint8_t>(h->keys[i] & 0xFF), static_cast<uint8_t>(h->keys[i] >> 8)});
  m.crt.win_left = 0, m.crt.win_top = 0, m.crt.win_right = kTextColumns - 1;
  m.crt.win_bottom = static_cast<uint8_t>(v.rows - 1);
  m.text.hints_overflowed = true;
  if (m.host) m.host->mode_changed();
}

}  // namespace pc
