/*
 * Moves whole files between disk and memory with plain POSIX calls; a failure comes back as false
 * with a message that starts with a path. A read opens the file, checks its type and size on the
 * descriptor, then loops until end of file under the same limit. A write looks at the destination,
 * resolves symbolic links, then either overwrites in place or renames a finished temporary file
 * over the target.
 */
#include "tools/issue-builder/file_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace builder {

namespace {

// Reads errno, so it must run before close or unlink can overwrite the value.
std::string SystemError(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

std::string SizeError(const std::string& path, const SizeLimit& limit, uint64_t size) {
  return path + ": " + limit.rule + "; this file has " + std::to_string(size) + " bytes";
}

// With a limit of 100, sizes 0 to 100 pass, but under `exact` 99 is refused as well as 101.
bool SizeFits(const SizeLimit& limit, uint64_t size) {
  return limit.exact ? size == limit.maxBytes : size <= limit.maxBytes;
}

// write may take fewer bytes than offered: if 4 of 10 go out, the next call offers 6 from offset
// 4.
bool WriteAll(int fd, const std::string& path, const uint8_t* bytes, size_t count, std::string& error) {
  size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the message.
      if (put == 0) errno = EIO;
      error = SystemError(path, "cannot write");
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// Writes into the file that is there, which keeps its name, links, owner
// and mode. A regular file is emptied first and synced after; a FIFO or a
// device just takes the bytes.
bool WriteInto(const std::string& path, const uint8_t* bytes, size_t count, bool regularFile,
               std::string& error) {
  // Without O_CREAT the file must already exist. O_NOCTTY keeps a terminal named as output from
  // becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (regularFile ? O_TRUNC : 0));
  if (fd < 0) {
    error = SystemError(path, "cannot open");
    return false;
  }
  bool ok = WriteAll(fd, path, bytes, count, error);
  // fsync fails on a FIFO, hence the test; on a regular file it brings out errors of delayed
  // writes.
  if (ok && regularFile && ::fsync(fd) != 0) {
    error = SystemError(path, "cannot write");
    ok = false;
  }
  // close can report a late write error too, but an earlier failure keeps its own message.
  if (::close(fd) != 0 && ok) {
    error = SystemError(path, "cannot write");
    ok = false;
  }
  return ok;
}

// Writes a new file beside `path` and renames it over `path` when complete.
bool ReplaceWithNewFile(const std::string& path, const uint8_t* bytes, size_t count, mode_t mode,
                        std::string& error) {
  // The same directory means the same file system, which rename needs. mkstemp puts the real name
  // into `temp`.
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = SystemError(path, "cannot create a temporary file beside it");
    return false;
  }
  bool ok = WriteAll(fd, path, bytes, count, error);
  // mkstemp creates the file with mode 0600, and fchmod is not subject to the umask.
  if (ok && ::fchmod(fd, mode) != 0) {
    error = SystemError(path, "cannot set its permissions");
    ok = false;
  }
  // Synced before the rename, so that a crash does not leave the final name on data that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    error = SystemError(path, "cannot write");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = SystemError(path, "cannot write");
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = SystemError(path, "cannot replace");
    ok = false;
  }
  // On failure the old file at `path` is untouched and only the temporary one has to go.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// The name a write to `path` lands on: `path` itself, or, through symbolic
// links, the name the last of them leads to, which need not exist yet.
bool FollowLinks(const std::string& path, std::string& target, std::string& error) {
  target = path;
  // The bound ends link cycles: 41 names are looked at, so a chain of 40 links resolves and one of
  // 41 fails.
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;
      error = SystemError(target, "cannot look at");
      return false;
    }
    if (!S_ISLNK(info.st_mode)) return true;
    char next[PATH_MAX];
    // readlink adds no terminating zero; one byte is held back for it.
    ssize_t length = ::readlink(target.c_str(), next, sizeof next - 1);
    if (length < 0) {
      error = SystemError(target, "cannot follow the link");
      return false;
    }
    next[length] = 0;
    // A relative link counts from the directory that holds it: /a/b pointing to c/d gives /a/c/d.
    target = next[0] == '/' ? std::string(next) : DirectoryOf(target) + "/" + next;
  }
  errno = ELOOP;
  error = SystemError(path, "cannot follow the link");
  return false;
}

}  // namespace

// On every failure `bytes` is left empty, whatever it held before.
bool ReadWholeFile(const std::string& path, const SizeLimit& limit, std::vector<uint8_t>& bytes,
                   std::string& error) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError(path, "cannot open");
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    error = SystemError(path, "cannot read");
    ::close(fd);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return false;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (!SizeFits(limit, size)) {
    ::close(fd);
    error = SizeError(path, limit, size);
    return false;
  }
  bytes.reserve(static_cast<size_t>(size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = SystemError(path, "cannot read");
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the limit all the same.
    if (bytes.size() + static_cast<size_t>(got) > limit.maxBytes) {
      error = SizeError(path, limit, bytes.size() + static_cast<size_t>(got));
      ::close(fd);
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  // The file may also have shrunk since fstat, which an exact limit must notice.
  if (!SizeFits(limit, bytes.size())) {
    error = SizeError(path, limit, bytes.size());
    bytes.clear();
    return false;
  }
  return true;
}

// Copies the bytes unconverted; on failure `text` keeps its old value.
bool ReadTextFile(const std::string& path, const SizeLimit& limit, std::string& text, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, limit, bytes, error)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t count, mode_t mode,
                     std::string& error) {
  struct stat info;
  // stat follows links, so a link to a directory or FIFO is judged by what it leads to. ENOENT
  // covers a dangling link too, which FollowLinks then resolves.
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = path + ": is a directory";
      return false;
    }
    // A stream takes what is written to it; replacing it would cut off
    // whatever reads it (or, for a device, take the device away).
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) return WriteInto(path, bytes, count, false, error);
    if (S_ISBLK(info.st_mode)) {
      error = path + ": is a block device; no output of vellum-build belongs on a disk";
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      error = path + ": is neither a file, a FIFO nor a character device";
      return false;
    }
  } else if (errno != ENOENT) {
    error = SystemError(path, "cannot look at");
    return false;
  }
  std::string target;
  if (!FollowLinks(path, target, error)) return false;
  struct stat old;
  // A rename would put a new inode under this name, leaving other hard links with the old content.
  // If lstat fails, the new-file path is taken.
  if (::lstat(target.c_str(), &old) == 0 && (old.st_nlink > 1 || old.st_uid != ::geteuid()))
    return WriteInto(target, bytes, count, true, error);
  return ReplaceWithNewFile(target, bytes, count, mode, error);
}

bool FileMode(const std::string& path, mode_t& mode, std::string& error) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    error = SystemError(path, "cannot read");
    return false;
  }
  // Drops the file type and the setuid, setgid and sticky bits.
  mode = info.st_mode & 0777;
  return true;
}

std::vector<size_t> FindMarkers(const std::vector<uint8_t>& bytes, const uint8_t* marker, size_t size) {
  std::vector<size_t> found;
  auto at = bytes.begin();
  while ((at = std::search(at, bytes.end(), marker, marker + size)) != bytes.end()) {
    found.push_back(static_cast<size_t>(at - bytes.begin()));
    // Advancing by one byte finds overlapping matches too: AA in AAA gives 0 and 1.
    ++at;
  }
  return found;
}

// "a/b" gives "a", "/b" gives "/", and "a/b/" gives "a/b".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace builder
