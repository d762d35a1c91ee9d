// What the page's system does not have: processes and memory files. A
// print command ("|lp ...") or a key hand-over to a child process then
// fails to start as it would on a system without them.
#include <spawn.h>

#include <cerrno>

extern "C" {

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
  return ENOSYS;
}

int memfd_create(const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
