// The host of the web page: the text screen as rows of DOM text (the
// browser's find and selection work on it), mode 13h in a canvas, keys, the
// wheel, clicks and taps from the page's events, and waits that give the
// browser back its thread (Asyncify) so that an idle page uses no CPU.
//
// The page is one display for every program in it: a child program run
// inside the page gets a host of its own over the same page, and the page's
// clock and key script go on across it. The page's options: `clock=virtual`
// (time passes only as the program waits or pauses, as the headless host's
// does, and stands still where the key script ends) and `keys=` (a key
// script as VELLUM_KEYS takes it, typed before the reader's keys).
#pragma once

#include <string>

#include "pc/host/host.h"

namespace pc {

class WebHost : public Host {
 public:
  explicit WebHost(const std::string& program);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void present(const Picture& picture) override;
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override;
  void sleep_ms(int ms) override;
  int rows_available() override { return 25; }
  void beep() override;
  bool has_scripted_keys() const override;
  void suspend() override {}
  void resume(bool child_wrote_terminal) override;
  void stop_for_shell() override {}
  void offer_file(const std::string& path, const std::string& name, uint64_t from) override;
  void shutdown(const Picture& last) override;

 private:
  bool top_;          // the page's own program, not a child run inside it
  bool shut_ = false;
};

}  // namespace pc
