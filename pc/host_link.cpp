#include "pc/host_link.h"

#include "pc/bios/video_bios.h"
#include "pc/mouse/mouse.h"
#include "pc/text/text_video.h"
#include "pc/unit_state.h"
#include "pc/vga/vga_state.h"

namespace pc {
namespace {

HostLinkState* g_link = nullptr;

HostLinkState& link() { return bound_state(g_link, "host link"); }
Host& host() { return bound_state(link().host, "host link"); }

}  // namespace

void bind_host_link(HostLinkState* state) { g_link = state; }

Picture current_picture() {
  const VideoState& v = video_state();
  const VgaState& g = vga_state();
  Picture p;
  p.mode = v.mode;
  p.mode_changes = v.mode_changes;
  p.inherited_screen = text_screen_inherited();
  p.mouse = mouse_granted();
  p.repaints = link().repaints;
  p.text.cells = text_cells();
  p.text.rows = v.rows;
  p.text.blink = v.blink;
  p.text.mono_adapter = v.adapter == Adapter::Mono;
  p.text.cursor = cursor_look();
  p.text.cursor_col = v.cursor_col[0];
  p.text.cursor_row = v.cursor_row[0];
  describe_scrolls(p.text);
  p.frame.pixels = g.frame;
  p.frame.dac = g.dac;
  p.frame.pel_mask = g.pel_mask;
  return p;
}

void present() {
  HostLinkState& l = link();
  host().present(current_picture());
  forget_scrolls();
  l.last_present_ms = host().now_ms();
}

void present_if_due() {
  if (host().now_ms() - link().last_present_ms >= 16) present();
}

uint64_t now_ms() { return host().now_ms(); }

bool wait_for_input(int timeout_ms) { return host().wait_input(timeout_ms); }

void pass_time(int ms) { host().sleep_ms(ms); }

void ring_bell() { host().beep(); }

void repaint_display() { ++link().repaints; }

void stop_for_shell() { host().stop_for_shell(); }

bool keys_scripted() { return host().has_scripted_keys(); }

void offer_file(const std::string& path, const std::string& name, uint64_t from) {
  host().offer_file(path, name, from);
}

void hand_host_to_child() { host().suspend(); }

void take_host_back(bool child_wrote_terminal) { host().resume(child_wrote_terminal); }

}  // namespace pc
