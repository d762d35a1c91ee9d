#include "pc/host/headless/headless_host.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "pc/exit_chain.h"
#include "pc/keyboard/key_names.h"

namespace pc {
namespace {

enum class MouseToken { None, Event, Bad };

// A mouse event of a script: WheelUp, WheelDown or Click:COLUMN,ROW.
MouseToken mouse_token(const std::string& token, MouseEvent& event) {
  if (token == "WheelUp" || token == "WheelDown") {
    event = MouseEvent{token == "WheelUp" ? MouseKind::WheelUp : MouseKind::WheelDown, 1, 1};
    return MouseToken::Event;
  }
  if (token.rfind("Click:", 0) != 0) return MouseToken::None;
  int col = 0, row = 0;
  char end = 0;
  if (std::sscanf(token.c_str() + 6, "%d,%d%c", &col, &row, &end) != 2 || col < 1 || row < 1)
    return MouseToken::Bad;
  event = MouseEvent{MouseKind::Press, col, row};
  return MouseToken::Event;
}

}  // namespace

bool parse_key_script(const std::string& script, std::deque<ScriptItem>& items, std::string& error) {
  std::istringstream in(script);
  std::string token;
  while (in >> token) {
    ScriptItem item;
    if (token.size() > 1 && token[0] == '+') {
      char* end = nullptr;
      long ms = std::strtol(token.c_str() + 1, &end, 10);
      if (!end || *end != 0 || ms < 0) {
        error = "bad pause '" + token + "' (expected +N milliseconds)";
        return false;
      }
      item.is_pause = true;
      item.pause_ms = static_cast<int>(ms);
    } else if (MouseToken m = mouse_token(token, item.mouse); m != MouseToken::None) {
      if (m == MouseToken::Bad) {
        error = "bad click '" + token + "' (expected Click:COLUMN,ROW)";
        return false;
      }
      item.is_mouse = true;
    } else if (!key_from_name(token, item.key)) {
      error = "unknown key '" + token + "'";
      return false;
    }
    items.push_back(item);
  }
  return true;
}

// The record of a hand-over: a header, then the keys. Times are virtual
// milliseconds from the hand-over. The child writes `taken` and
// `elapsed_ms` as it goes; the parent reads them when the child has ended.
struct HeadlessHost::HandOver {
  char magic[8];
  uint64_t script_end_ms;  // when a key added after the last would arrive
  uint32_t count;
  volatile uint32_t taken;
  volatile uint64_t elapsed_ms;
};

namespace {

constexpr char kHandOverMagic[8] = {'V', 'L', 'M', 'K', 'E', 'Y', 'S', '1'};
const char kHandOverVariable[] = "VELLUM_KEYS_FD";

struct HandedKey {
  uint64_t at_ms;
  uint8_t ch, scan;
  uint8_t unused[6];
};

uint64_t after(uint64_t at, uint64_t now) { return at > now ? at - now : 0; }

}  // namespace

HeadlessHost::HeadlessHost(const std::string& script, const std::string& program, bool scripted)
    : program_(program), scripted_(scripted) {
  const char* handed = std::getenv(kHandOverVariable);
  if (handed) {
    bool taken = take_handed_keys(handed);
    unsetenv(kHandOverVariable);  // for this program alone; its children get their own
    if (taken) return;
  }
  std::string error;
  if (!add_keys(script, &error)) {
    std::fprintf(stderr, "VELLUM_KEYS: %s\n", error.c_str());
    std::exit(2);
  }
}

HeadlessHost::~HeadlessHost() {
  if (child_record_fd_ >= 0) close(child_record_fd_);
  if (parent_record_) munmap(parent_record_, parent_record_bytes_);
}

bool HeadlessHost::take_handed_keys(const char* fd_text) {
  char* end = nullptr;
  long fd = std::strtol(fd_text, &end, 10);
  struct stat st;
  if (!end || *end || end == fd_text || fd < 0 || fstat(static_cast<int>(fd), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<size_t>(st.st_size) < sizeof(HandOver))
    return false;
  size_t bytes = static_cast<size_t>(st.st_size);
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(fd), 0);
  if (p == MAP_FAILED) return false;
  HandOver* record = static_cast<HandOver*>(p);
  if (std::memcmp(record->magic, kHandOverMagic, sizeof kHandOverMagic) != 0 ||
      bytes != sizeof(HandOver) + static_cast<size_t>(record->count) * sizeof(HandedKey)) {
    munmap(p, bytes);
    return false;
  }
  // The record stays mapped; the descriptor is not passed on further.
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  const HandedKey* keys = reinterpret_cast<const HandedKey*>(record + 1);
  for (uint32_t i = 0; i < record->count; ++i) {
    TimedKey key;
    key.at = keys[i].at_ms;
    key.key = PcKey{keys[i].ch, keys[i].scan};
    script_.push_back(key);
  }
  script_time_ = record->script_end_ms;
  parent_record_ = record;
  parent_record_bytes_ = bytes;
  report_to_parent();
  return true;
}

void HeadlessHost::report_to_parent() {
  if (!parent_record_) return;
  parent_record_->taken = taken_;
  parent_record_->elapsed_ms = now_;
}

void HeadlessHost::suspend() {
  if (child_record_fd_ >= 0) return;
  std::vector<uint8_t> bytes(sizeof(HandOver) + script_.size() * sizeof(HandedKey));
  HandOver header = {};
  std::memcpy(header.magic, kHandOverMagic, sizeof kHandOverMagic);
  header.script_end_ms = after(script_time_, now_);
  header.count = static_cast<uint32_t>(script_.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  HandedKey* keys = reinterpret_cast<HandedKey*>(bytes.data() + sizeof header);
  for (size_t i = 0; i < script_.size(); ++i) {
    keys[i] = HandedKey();
    keys[i].at_ms = after(script_[i].at, now_);
    keys[i].ch = script_[i].key.ch;
    keys[i].scan = script_[i].key.scan;
  }
  int fd = memfd_create("vellum-keys", 0);  // inherited by the child on purpose
  if (fd < 0) return;
  if (pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    return;
  }
  const char* old = std::getenv(kHandOverVariable);
  had_fd_variable_ = old != nullptr;
  old_fd_variable_ = old ? old : "";
  setenv(kHandOverVariable, std::to_string(fd).c_str(), 1);
  child_record_fd_ = fd;
}

void HeadlessHost::resume(bool child_wrote_terminal) {
  (void)child_wrote_terminal;
  if (child_record_fd_ < 0) return;
  HandOver header = {};
  if (pread(child_record_fd_, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)) {
    size_t taken = header.taken < header.count ? header.taken : header.count;
    if (taken > script_.size()) taken = script_.size();
    for (size_t i = 0; i < taken; ++i) script_.pop_front();
    taken_ += static_cast<uint32_t>(taken);
    now_ += header.elapsed_ms;
    if (script_time_ < now_) script_time_ = now_;
  }
  close(child_record_fd_);
  child_record_fd_ = -1;
  if (had_fd_variable_)
    setenv(kHandOverVariable, old_fd_variable_.c_str(), 1);
  else
    unsetenv(kHandOverVariable);
  report_to_parent();
}

bool HeadlessHost::add_keys(const std::string& script, std::string* error) {
  std::deque<ScriptItem> items;
  std::string message;
  if (!parse_key_script(script, items, message)) {
    if (error) *error = message;
    return false;
  }
  if (script_time_ < now_) script_time_ = now_;
  for (const ScriptItem& item : items) {
    if (item.is_pause)
      script_time_ += static_cast<uint64_t>(item.pause_ms);
    else
      script_.push_back(TimedKey{script_time_, item.key, item.is_mouse, item.mouse});
  }
  return true;
}

void HeadlessHost::add_key(PcKey key) {
  if (script_time_ < now_) script_time_ = now_;
  script_.push_back(TimedKey{script_time_, key, false, MouseEvent()});
}

// Puts the next key into the BIOS buffer when it is due and the buffer is
// empty: scripted keys arrive one at a time, as a typist's would.
bool HeadlessHost::deliver_due() {
  if (key_in_buffer()) return true;
  if (script_.empty() || script_.front().at > now_) return false;
  const TimedKey& next = script_.front();
  if (next.is_mouse)
    push_mouse_event(next.mouse);  // its marker key, when the program takes the mouse
  else
    push_key(next.key);
  script_.pop_front();
  ++taken_;
  report_to_parent();
  return key_in_buffer();
}

// A program that polls the keyboard while its time runs on (an animation
// that ends at a key) would poll for ever once the script is used up: it
// ends as a waiting one does when this much virtual time has passed since
// the last key of the script arrived.
constexpr uint64_t kPollingLimitMs = 10 * 60 * 1000;

bool HeadlessHost::wait_input(int timeout_ms) {
  if (deliver_due()) return true;
  if (signal_pending()) return false;  // a key of job control came: for the caller's check
  if (timeout_ms == 0) {
    if (script_.empty() && now_ >= script_time_ + kPollingLimitMs) {
      std::fprintf(stderr, "%s: still polling for a key ten virtual minutes after the key script was used up\n",
                   program());
      terminate(124);
    }
    return false;
  }
  if (script_.empty()) {
    if (timeout_ms > 0) {
      now_ += static_cast<uint64_t>(timeout_ms);
      report_to_parent();
      return false;
    }
    if (scripted_)
      std::fprintf(stderr, "%s: waiting for a key, but the key script is used up\n", program());
    else  // headless only because no terminal could be opened
      std::fprintf(stderr, "%s: waiting for a key, but there is no terminal to read keys from\n", program());
    terminate(124);
  }
  uint64_t due = script_.front().at;
  if (timeout_ms > 0 && due > now_ + static_cast<uint64_t>(timeout_ms)) {
    now_ += static_cast<uint64_t>(timeout_ms);
    report_to_parent();
    return false;
  }
  if (due > now_) now_ = due;
  return deliver_due();
}

// A key that falls due meanwhile arrives, as a terminal's would while the
// program works: Ctrl-C in a long paced pass is seen at its next slice.
void HeadlessHost::sleep_ms(int ms) {
  if (ms > 0) now_ += static_cast<uint64_t>(ms);
  deliver_due();
  report_to_parent();
}

}  // namespace pc
