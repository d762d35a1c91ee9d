#include "pc/dos/child_handover.h"

#include <cstdio>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_errors.h"
#include "pc/host_link.h"
#include "pc/text/shared_screen.h"

namespace pc::dos {

uint16_t resolve_child_program(const std::string& path, std::string& resolved) {
  std::string host;
  uint16_t error;
  if (path.empty()) return kDosFileNotFound;
  if (!host_path(path, host, error)) return kDosPathNotFound;
  resolved = resolve_existing(host);
  return resolved.empty() ? kDosFileNotFound : kDosOk;
}

std::vector<char*> child_argv(const std::string& program, std::string* words, int count) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (int i = 0; i < count; ++i) argv.push_back(const_cast<char*>(words[i].c_str()));
  argv.push_back(nullptr);
  return argv;
}

ChildHandover hand_over_to_child() {
  std::fflush(nullptr);
  present();  // the screen as the program left it, before the child takes over
  publish_screen_state();
  ChildHandover handover;
  handover.exits_before = shared_screen_exits();
  hand_host_to_child();
  return handover;
}

void take_back_from_child(const ChildHandover& handover) {
  bool shared = shared_screen_exits() != handover.exits_before;
  if (shared) adopt_screen_state();
  take_host_back(!shared);
}

}  // namespace pc::dos
