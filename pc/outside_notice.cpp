#include "pc/outside_notice.h"

namespace pc {
namespace {

enum class NoticeState { Watching, Noted, Delivered };

int g_fd = -1;
NoticeState g_state = NoticeState::Watching;

}  // namespace

void watch_outside_notice(int fd) {
  g_fd = fd;
  g_state = NoticeState::Watching;
}

int outside_notice_fd() { return g_state == NoticeState::Watching ? g_fd : -1; }

void note_outside_notice() {
  if (g_fd >= 0 && g_state == NoticeState::Watching) g_state = NoticeState::Noted;
}

bool outside_notice_waiting() { return g_state == NoticeState::Noted; }

void outside_notice_delivered() {
  if (g_state == NoticeState::Noted) g_state = NoticeState::Delivered;
}

void outside_notice_taken() { g_state = NoticeState::Watching; }

}  // namespace pc
