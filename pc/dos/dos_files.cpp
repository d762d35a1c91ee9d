#include "pc/dos/dos_files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_state.h"
#include "pc/dos/dos_time.h"
#include "pc/ems/ems.h"

namespace pc::dos {
namespace {

constexpr int kFirstFreeHandle = 5;

DosFile* file_of(uint16_t handle) {
  if (handle >= kDosFileHandles) return nullptr;
  DosFile& f = dos_state().files[handle];
  return f.open ? &f : nullptr;
}

bool take_handle(uint16_t& handle) {
  for (int h = kFirstFreeHandle; h < kDosFileHandles; ++h)
    if (!dos_state().files[h].open) {
      handle = static_cast<uint16_t>(h);
      return true;
    }
  return false;
}

std::string base_name(const std::string& name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The host path of an existing entry for a DOS name, or an error code.
uint16_t existing_host_path(const std::string& name, std::string& host) {
  uint16_t error;
  std::string mapped;
  if (!host_path(name, mapped, error)) return error;
  host = resolve_existing(mapped);
  if (!host.empty()) return kDosOk;
  size_t slash = mapped.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    struct stat st;
    if (stat(mapped.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  }
  return kDosFileNotFound;
}

uint8_t attributes_of(const std::string& base, const struct stat& st) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  else attr |= kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) attr |= kAttrReadOnly;
  if (!base.empty() && base[0] == '.') attr |= kAttrHidden;
  return attr;
}

}  // namespace

uint16_t create_file(const std::string& name, uint8_t attributes, uint16_t& handle) {
  (void)attributes;
  uint16_t error;
  std::string host;
  if (!host_path(name, host, error)) return error;
  if (!take_handle(handle)) return kDosTooManyOpenFiles;
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return dos_error_from_errno(errno);
  DosFile& f = dos_state().files[handle];
  f = DosFile();
  f.open = true;
  f.fd = fd;
  return kDosOk;
}

uint16_t open_file(const std::string& name, uint8_t access, uint16_t& handle) {
  if (strcasecmp(base_name(name).c_str(), kEmsDeviceName) == 0) {
    if (!ems_present()) return kDosFileNotFound;
    if (!take_handle(handle)) return kDosTooManyOpenFiles;
    DosFile& f = dos_state().files[handle];
    f = DosFile();
    f.open = true;
    f.device = true;
    return kDosOk;
  }
  static const int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (access > kOpenReadWrite) return kDosInvalidFunction;
  std::string host;
  uint16_t error = existing_host_path(name, host);
  if (error) return error;
  if (!take_handle(handle)) return kDosTooManyOpenFiles;
  int fd = ::open(host.c_str(), kAccessFlags[access] | O_CLOEXEC);
  if (fd < 0) return dos_error_from_errno(errno);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  DosFile& f = dos_state().files[handle];
  f = DosFile();
  f.open = true;
  f.fd = fd;
  return kDosOk;
}

uint16_t close_file(uint16_t handle) {
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  if (f->fd >= 0) ::close(f->fd);
  *f = DosFile();
  return kDosOk;
}

uint16_t read_file(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  if (f->device) return kDosAccessDenied;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::read(f->fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos_error_from_errno(errno);
    if (n == 0) break;  // end of file: a short read, as DOS reports it
    done = static_cast<uint16_t>(done + n);
  }
  return kDosOk;
}

uint16_t write_file(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
  done = 0;
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  if (f->device) return kDosAccessDenied;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  while (done < count) {
    ssize_t n = ::write(f->fd, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A full disk is a short write, not an error, as DOS reports it.
      if (errno == ENOSPC) break;
      return dos_error_from_errno(errno);
    }
    done = static_cast<uint16_t>(done + n);
  }
  return kDosOk;
}

uint16_t delete_file(const std::string& name) {
  std::string host;
  uint16_t error = existing_host_path(name, host);
  if (error) return error;
  struct stat st;
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (::unlink(host.c_str()) != 0) return dos_error_from_errno(errno);
  return kDosOk;
}

uint16_t seek_file(uint16_t handle, int32_t offset, uint8_t whence, uint32_t& position) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  if (whence > kSeekFromEnd) return kDosInvalidFunction;
  if (f->device) {
    position = 0;
    return kDosOk;
  }
  off_t at = ::lseek(f->fd, offset, kWhence[whence]);
  if (at < 0) return dos_error_from_errno(errno);
  position = static_cast<uint32_t>(at);
  return kDosOk;
}

uint16_t get_attributes(const std::string& name, uint8_t& attributes) {
  std::string host;
  uint16_t error = existing_host_path(name, host);
  if (error) return error;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  attributes = attributes_of(base_name(host), st);
  return kDosOk;
}

uint16_t set_attributes(const std::string& name, uint8_t attributes) {
  std::string host;
  uint16_t error = existing_host_path(name, host);
  if (error) return error;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  if (S_ISDIR(st.st_mode) || (attributes & (kAttrDirectory | kAttrVolume))) return kDosAccessDenied;
  // Only read-only has a host form: the owner's write permission.
  if (S_ISREG(st.st_mode)) {
    mode_t mode = (attributes & kAttrReadOnly) ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
    if (chmod(host.c_str(), mode & 07777) != 0) return dos_error_from_errno(errno);
  }
  return kDosOk;
}

uint16_t duplicate_handle(uint16_t handle, uint16_t& duplicate) {
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  uint16_t h;
  if (!take_handle(h)) return kDosTooManyOpenFiles;
  DosFile copy = *f;
  if (!copy.device) {
    copy.fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
    if (copy.fd < 0) return dos_error_from_errno(errno);
  }
  dos_state().files[h] = copy;
  duplicate = h;
  return kDosOk;
}

uint16_t lock_file(uint16_t handle) {
  DosFile* f = file_of(handle);
  if (!f) return kDosInvalidHandle;
  if (f->device) return kDosAccessDenied;
  // A lock of the open file itself (flock), not of the process: closing a
  // duplicate leaves it in place.
  while (flock(f->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kDosLockViolation : dos_error_from_errno(errno);
  }
  return kDosOk;
}

bool file_locked(const std::string& name) {
  std::string host;
  if (existing_host_path(name, host) != kDosOk) return false;
  int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // a lock taken here goes with it
  return locked;
}

uint16_t find_first(const std::string& name, uint8_t mask, SearchRec& found) {
  std::string host;
  uint16_t error = existing_host_path(name, host);
  if (error == kDosFileNotFound) return kDosNoMoreFiles;
  if (error) return error;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return kDosNoMoreFiles;
  uint8_t attr = attributes_of(base_name(host), st);
  if ((attr & kAttrDirectory) && !(mask & kAttrDirectory)) return kDosNoMoreFiles;
  if ((attr & kAttrHidden) && !(mask & kAttrHidden)) return kDosNoMoreFiles;
  found.attr = attr;
  found.time = packed_from_host_time(st.st_mtime);
  found.size = st.st_size;
  found.name = base_name(host);
  return kDosOk;
}

}  // namespace pc::dos
