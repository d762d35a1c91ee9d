// Whole-file reads and writes for the builder. A read checks the file's
// size before it takes any memory, so that a file named by mistake (a disk
// image, a log of gigabytes) is refused by name instead of filling memory.
// A write puts the output where it belongs without disturbing what stands
// at the path: see WriteOutputFile.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace builder {

// How large a file of one kind may be, and the rule as messages state it
// ("a source file or listing is at most 4194304 bytes (4 MiB)").
struct SizeLimit {
  uint64_t maxBytes;
  bool exact;  // the file must have exactly maxBytes
  const char* rule;
};

// Reads a regular file whole. A file whose size breaks `limit` is refused
// before it is read, with "path: rule; this file has N bytes".
bool ReadWholeFile(const std::string& path, const SizeLimit& limit, std::vector<uint8_t>& bytes,
                   std::string& error);
bool ReadTextFile(const std::string& path, const SizeLimit& limit, std::string& text, std::string& error);

// Writes `bytes` to `path`, according to what stands there:
// - nothing, or a regular file of ours with one link: a new file with the
//   permission bits `mode` is written beside it and renamed over it only
//   when complete, so a failed run never leaves a half-written output;
// - a regular file with other links or of another owner: written in place,
//   so that the other names and the owner keep the file (its mode stays);
// - a symbolic link: followed, and its target written as above;
// - a FIFO or a character device (a pipe to another program, /dev/stdout,
//   /dev/null): written into directly, as a shell redirection does;
// - a directory, a block device or a socket: refused.
// Every failed write is reported, a full device's included.
bool WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t count, mode_t mode,
                     std::string& error);
inline bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode,
                            std::string& error) {
  return WriteOutputFile(path, bytes.data(), bytes.size(), mode, error);
}

// Permission bits of an existing file.
bool FileMode(const std::string& path, mode_t& mode, std::string& error);

// Offsets of every occurrence of `size` bytes of `marker` in `bytes` (a
// file read whole).
std::vector<size_t> FindMarkers(const std::vector<uint8_t>& bytes, const uint8_t* marker, size_t size);

// The directory part of a path ("." when it has none).
std::string DirectoryOf(const std::string& path);

}  // namespace builder
