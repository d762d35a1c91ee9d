#include "pc/text/shared_screen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/keyboard/keyboard.h"
#include "pc/text/text_geometry.h"
#include "pc/text/text_video.h"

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
  uint8_t* shared = shared_text_memory();
  return shared ? reinterpret_cast<ScreenHeader*>(shared + kTextMemoryBytes) : nullptr;
}

#ifdef __EMSCRIPTEN__
// The web page runs its children in its own memory: the shared screen is a
// block of it, named "page" in the variable.
alignas(16) uint8_t g_page_screen[kSharedBytes];
constexpr char kPageScreen[] = "page";

bool inherit(const char* value) {
  if (std::strcmp(value, kPageScreen) != 0) return false;
  const ScreenHeader* h = reinterpret_cast<const ScreenHeader*>(g_page_screen + kTextMemoryBytes);
  if (std::memcmp(h->magic, kMagic, sizeof kMagic) != 0) return false;
  use_shared_text_memory(g_page_screen, true);
  return true;
}

void create() {
  uint8_t* p = g_page_screen;
  std::memset(p, 0, kSharedBytes);
  std::memcpy(p, text_cells(), kTextMemoryBytes);
  std::memcpy(p + kTextMemoryBytes, kMagic, sizeof kMagic);
  use_shared_text_memory(p, false);
  setenv("VELLUM_SCREEN_FD", kPageScreen, 1);
  publish_screen_state();
}
#else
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
  use_shared_text_memory(p, true);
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
  std::memcpy(p, text_cells(), kTextMemoryBytes);
  std::memcpy(p + kTextMemoryBytes, kMagic, sizeof kMagic);
  use_shared_text_memory(p, false);
  char value[16];
  std::snprintf(value, sizeof value, "%d", fd);
  setenv("VELLUM_SCREEN_FD", value, 1);
  publish_screen_state();
}

#endif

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
  const VideoState& v = video_state();
  h->mode = v.mode;
  h->rows = v.rows;
  h->cursor_col = v.cursor_col[0];
  h->cursor_row = v.cursor_row[0];
  h->cursor_start = v.cursor_start;
  h->cursor_end = v.cursor_end;
  h->blink = v.blink;
  h->text_attr = crt::text_attr();
  PcKey keys[16];
  int count = buffered_keys(keys, 16);
  h->key_count = static_cast<uint8_t>(count);
  for (int i = 0; i < count; ++i) h->keys[i] = static_cast<uint16_t>(keys[i].scan << 8 | keys[i].ch);
}

unsigned shared_screen_exits() {
  const ScreenHeader* h = header();
  return h ? h->exits : 0;
}

void note_shared_screen_exit() {
  ScreenHeader* h = header();
  if (h && text_screen_inherited()) ++h->exits;
}

void adopt_screen_state() {
  const ScreenHeader* h = header();
  if (!h) return;
  VideoState& v = video_state();
  bool text = h->mode <= 3 || h->mode == 7;
  if (!text || (h->rows != 25 && h->rows != 43 && h->rows != 50)) return;
  if ((h->mode == 7) != (v.adapter == Adapter::Mono)) return;
  v.mode = h->mode;
  v.rows = h->rows;
  v.cursor_col[0] = h->cursor_col < kTextColumns ? h->cursor_col : 0;
  v.cursor_row[0] = h->cursor_row < h->rows ? h->cursor_row : 0;
  v.cursor_start = h->cursor_start;
  v.cursor_end = h->cursor_end;
  v.blink = h->blink != 0;
  note_video_state_replaced();  // the console's window is the whole screen again
  crt::set_text_attr(h->text_attr);
  clear_key_buffer();
  for (int i = 0; i < h->key_count && i < 16; ++i)
    push_key(PcKey{static_cast<uint8_t>(h->keys[i] & 0xFF), static_cast<uint8_t>(h->keys[i] >> 8)});
  note_screen_replaced();
}

}  // namespace pc
