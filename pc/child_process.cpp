#include "pc/child_process.h"

#include <csignal>

namespace pc {

int split_command_words(const std::string& text, std::string* words, int max_words) {
  int count = 0;
  size_t i = 0;
  auto blank = [&](size_t at) { return text[at] == ' ' || text[at] == '\t'; };
  while (i < text.size() && count < max_words) {
    while (i < text.size() && blank(i)) ++i;
    size_t start = i;
    while (i < text.size() && !blank(i)) ++i;
    if (i > start) words[count++] = text.substr(start, i - start);
  }
  return count;
}

void init_child_attributes(posix_spawnattr_t& attr, short flags) {
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags));
}

}  // namespace pc
