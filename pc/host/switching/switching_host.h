// The host of a program that may switch between text modes and mode 13h:
// text goes to the text host (the terminal), mode 13h to a graphics host
// (an SDL window or terminal graphics) made at the first switch. The one
// not in use has given up the terminal or hidden its window.
#pragma once

#include <memory>

#include "pc/host/host.h"

namespace pc {

using GraphicsHostMaker = Host* (*)();

class SwitchingHost : public Host {
 public:
  SwitchingHost(std::unique_ptr<Host> text, GraphicsHostMaker make_graphics);
  ~SwitchingHost() override;

  void present() override { active().present(); }
  bool wait_input(int timeout_ms) override { return active().wait_input(timeout_ms); }
  uint64_t now_ms() override { return active().now_ms(); }
  void sleep_ms(int ms) override { active().sleep_ms(ms); }
  int fitting_rows() override { return text_->fitting_rows(); }
  void beep() override { active().beep(); }
  void mode_changed() override;
  void suspend() override { active().suspend(); }
  void resume() override { active().resume(); }
  void shutdown() override;

  bool showing_graphics() const { return graphics_active_; }

 private:
  Host& active() { return graphics_active_ ? *graphics_ : *text_; }

  std::unique_ptr<Host> text_;
  std::unique_ptr<Host> graphics_;
  GraphicsHostMaker make_graphics_;
  bool graphics_active_ = false;
  bool graphics_failed_ = false;
};

}  // namespace pc
