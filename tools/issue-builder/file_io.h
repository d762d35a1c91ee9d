// Whole-file reads and writes for the builder. A write goes to a temporary
// file beside the target and is renamed over it only when complete, so a
// failed run never leaves a half-written or damaged output behind.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace builder {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// Writes `bytes` to `path` with permission bits `mode`, atomically.
bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t count, mode_t mode,
                         std::string& error);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                mode_t mode, std::string& error) {
  return WriteFileAtomically(path, bytes.data(), bytes.size(), mode, error);
}

// Permission bits of an existing file.
bool FileMode(const std::string& path, mode_t& mode, std::string& error);

// The directory part of a path ("." when it has none).
std::string DirectoryOf(const std::string& path);

}  // namespace builder
