#include "pc/host/switching/switching_host.h"

namespace pc {

SwitchingHost::SwitchingHost(std::unique_ptr<Host> text, GraphicsHostMaker make_graphics)
    : text_(std::move(text)), make_graphics_(std::move(make_graphics)) {}

SwitchingHost::~SwitchingHost() { shutdown(last_); }

void SwitchingHost::follow_mode(const Picture& picture) {
  bool graphics = picture.graphics();
  if (graphics && !graphics_active_) {
    if (!graphics_ && !graphics_failed_) {
      graphics_.reset(make_graphics_());
      graphics_failed_ = !graphics_;
    }
    if (!graphics_) return;  // nowhere to show mode 13h: the text host carries on
    // The terminal stays ours (raw, no echo) while a window shows the
    // picture, so keys typed there are not written over the screen.
    if (graphics_->draws_in_terminal()) text_->suspend();
    graphics_->resume(false);
    graphics_active_ = true;
  } else if (!graphics && graphics_active_) {
    graphics_->suspend();
    graphics_active_ = false;
    if (graphics_->draws_in_terminal()) text_->resume(false);
  }
}

void SwitchingHost::present(const Picture& picture) {
  last_ = picture;
  follow_mode(picture);
  active().present(picture);
}

void SwitchingHost::shutdown(const Picture& last) {
  if (shut_down_) return;
  shut_down_ = true;
  // A program that went back to text mode ends in the text host, which
  // leaves its last screen in the terminal.
  if (!last.graphics() && graphics_active_) follow_mode(last);
  if (graphics_) graphics_->shutdown(last);
  if (text_) text_->shutdown(last);
}

}  // namespace pc
