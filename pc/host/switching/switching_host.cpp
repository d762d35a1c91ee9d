#include "pc/host/switching/switching_host.h"

#include "pc/machine.h"

namespace pc {

SwitchingHost::SwitchingHost(std::unique_ptr<Host> text, GraphicsHostMaker make_graphics)
    : text_(std::move(text)), make_graphics_(make_graphics) {}

SwitchingHost::~SwitchingHost() { shutdown(); }

void SwitchingHost::mode_changed() {
  bool graphics = machine().video.mode == 0x13;
  if (graphics && !graphics_active_) {
    if (!graphics_ && !graphics_failed_) {
      graphics_.reset(make_graphics_());
      graphics_failed_ = !graphics_;
    }
    if (!graphics_) {  // nowhere to show mode 13h: the text host carries on
      text_->mode_changed();
      return;
    }
    // The terminal stays ours (raw, no echo) while a window shows the
    // picture, so keys typed there are not written over the screen.
    if (graphics_->draws_in_terminal()) text_->suspend();
    graphics_->resume();
    graphics_active_ = true;
    graphics_->mode_changed();
  } else if (!graphics && graphics_active_) {
    graphics_->suspend();
    graphics_active_ = false;
    if (graphics_->draws_in_terminal()) text_->resume();
    text_->mode_changed();
  } else {
    active().mode_changed();
  }
}

void SwitchingHost::shutdown() {
  if (graphics_) graphics_->shutdown();
  if (text_) text_->shutdown();
}

}  // namespace pc
