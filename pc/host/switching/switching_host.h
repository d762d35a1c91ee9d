// The host of a program that may switch between text modes and mode 13h:
// text goes to the text host (the terminal), mode 13h to a graphics host
// (an SDL window or terminal graphics) made at its first picture. The one
// not in use has given up the terminal or hidden its window.
#pragma once

#include <functional>
#include <memory>

#include "pc/host/host.h"

namespace pc {

using GraphicsHostMaker = std::function<Host*()>;

class SwitchingHost : public Host {
 public:
  SwitchingHost(std::unique_ptr<Host> text, GraphicsHostMaker make_graphics);
  ~SwitchingHost() override;

  void present(const Picture& picture) override;
  bool wait_input(int timeout_ms) override { return active().wait_input(timeout_ms); }
  uint64_t now_ms() override { return active().now_ms(); }
  void sleep_ms(int ms) override { active().sleep_ms(ms); }
  int rows_available() override { return text_->rows_available(); }
  void beep() override { active().beep(); }
  bool has_scripted_keys() const override { return text_->has_scripted_keys(); }
  void suspend() override { active().suspend(); }
  void stop_for_shell() override { active().stop_for_shell(); }
  void resume(bool child_wrote_terminal) override { active().resume(child_wrote_terminal); }
  void shutdown(const Picture& last) override;

  bool showing_graphics() const { return graphics_active_; }

 private:
  Host& active() { return graphics_active_ ? *graphics_ : *text_; }
  // Hands the display to the host for the picture's mode.
  void follow_mode(const Picture& picture);

  std::unique_ptr<Host> text_;
  std::unique_ptr<Host> graphics_;
  GraphicsHostMaker make_graphics_;
  bool graphics_active_ = false;
  bool graphics_failed_ = false;
  bool shut_down_ = false;
  Picture last_;
};

}  // namespace pc
