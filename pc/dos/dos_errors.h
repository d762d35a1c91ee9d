// The DOS error codes that the emulated DOS reports, and the mapping of host
// errors onto them.
#pragma once

#include <cstdint>

namespace pc::dos {

constexpr uint16_t kDosOk = 0;
constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosNotEnoughMemory = 8;
constexpr uint16_t kDosBadEnvironment = 10;
constexpr uint16_t kDosBadFormat = 11;
constexpr uint16_t kDosInvalidDrive = 15;
constexpr uint16_t kDosNoMoreFiles = 18;
constexpr uint16_t kDosWriteFault = 29;
constexpr uint16_t kDosReadFault = 30;
constexpr uint16_t kDosGeneralFailure = 31;
constexpr uint16_t kDosLockViolation = 33;
constexpr uint16_t kDosFileExists = 80;

// The DOS code for a host errno (general failure for anything unlisted).
uint16_t dos_error_from_errno(int error);

}  // namespace pc::dos
