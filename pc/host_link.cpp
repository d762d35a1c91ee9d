#include "pc/host_link.h"

#include "pc/bios/video_bios.h"
#include "pc/exit_chain.h"
#include "pc/mouse/mouse.h"
#include "pc/text/text_video.h"
#include "pc/unit_state.h"
#include "pc/vga/vga_state.h"

namespace pc {
namespace {

HostLinkState* g_link = nullptr;

HostLinkState& link() { return bound_state(g_link, "host link"); }
Host& host() { return bound_state(link().host, "host link"); }

// Program time is let pass a slice at a time: a display's frame or so.
constexpr uint64_t kSliceNs = 14000000;

// The whole milliseconds of program time owed pass now, counted from where
// the program's work so far has brought the clock: the time the work really
// took is part of them. A host clock far ahead (the work is slower than the
// pace) is followed rather than caught up in a rush.
void settle_program_time() {
  HostLinkState& l = link();
  if (l.owed_ns < 1000000) return;
  uint64_t ms = l.owed_ns / 1000000;
  l.owed_ns %= 1000000;
  uint64_t now = host().now_ms();
  if (!l.busy || l.busy_until_ms + 100 < now) l.busy_until_ms = now;
  l.busy = true;
  l.busy_until_ms += ms;
  if (l.busy_until_ms > now) host().sleep_ms(static_cast<int>(l.busy_until_ms - now));
  check_signals();  // a paced pass ends or stops at once, as a wait does
}

// The program waits: its next work starts from the clock as it is then.
void end_busy() { link().busy = false; }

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

uint64_t now_ms() {
  settle_program_time();
  return host().now_ms();
}

bool wait_for_input(int timeout_ms) {
  settle_program_time();
  end_busy();
  bool key = host().wait_input(timeout_ms);
  check_signals();  // what the host noted while it waited (a signal, Ctrl-C, Ctrl-Z)
  return key;
}

void pass_time(int ms) {
  settle_program_time();
  end_busy();
  host().sleep_ms(ms);
  check_signals();
}

void spend_program_time(uint64_t ns) {
  HostLinkState& l = link();
  l.owed_ns += ns;
  if (l.owed_ns < kSliceNs) return;
  present();
  settle_program_time();
}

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
