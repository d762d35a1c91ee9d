#include "pc/host/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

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

HeadlessHost::HeadlessHost(const std::string& script, const std::string& program, bool scripted)
    : program_(program), scripted_(scripted) {
  std::string error;
  if (!add_keys(script, &error)) {
    std::fprintf(stderr, "VELLUM_KEYS: %s\n", error.c_str());
    std::exit(2);
  }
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
  return key_in_buffer();
}

// A program that polls the keyboard while its time runs on (an animation
// that ends at a key) would poll for ever once the script is used up: it
// ends as a waiting one does when this much virtual time has passed since
// the last key of the script arrived.
constexpr uint64_t kPollingLimitMs = 10 * 60 * 1000;

bool HeadlessHost::wait_input(int timeout_ms) {
  if (deliver_due()) return true;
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
    return false;
  }
  if (due > now_) now_ = due;
  return deliver_due();
}

void HeadlessHost::sleep_ms(int ms) {
  if (ms > 0) now_ += static_cast<uint64_t>(ms);
}

}  // namespace pc
