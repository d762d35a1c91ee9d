// Small helpers for tests of what a program writes where its path leads:
// what a held-open descriptor has taken in, and whether a path is a device.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace test_support {

// Everything `fd` (opened non-blocking) has to read now.
inline std::string Drain(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  return got;
}

inline bool IsCharacterDevice(const char* path) {
  struct stat info;
  return ::lstat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace test_support
