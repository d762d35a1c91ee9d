#include "pc/dos/dos_errors.h"

#include <cerrno>

namespace pc::dos {
namespace {

struct ErrnoMapping {
  int host;
  uint16_t dos;
};

const ErrnoMapping kErrnoMappings[] = {
    {0, kDosOk},
    {ENOENT, kDosFileNotFound},
    {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},
    {EPERM, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},
    {EROFS, kDosAccessDenied},
    {ETXTBSY, kDosAccessDenied},
    {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory},
    {EAGAIN, kDosNotEnoughMemory},
    {E2BIG, kDosBadEnvironment},
    {ENOEXEC, kDosBadFormat},
    {ENOSPC, kDosWriteFault},
    {EIO, kDosReadFault},
    {EEXIST, kDosFileExists},
};

}  // namespace

uint16_t dos_error_from_errno(int error) {
  for (const ErrnoMapping& m : kErrnoMappings)
    if (m.host == error) return m.dos;
  return kDosGeneralFailure;
}

}  // namespace pc::dos
