#include "tools/issue-builder/made_from_record.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/issue-builder/file_io.h"

namespace builder {

namespace {

// The marker with every byte inverted, so that this program's own file does
// not contain it.
constexpr uint8_t kInvertedMarker[kMadeFromMarkerSize] = {0xA9, 0xB3, 0xB2, 0xD2, 0xB9, 0xAD, 0xB0, 0xB2,
                                                          0x4C, 0xE6, 0x1B, 0x8D, 0x3A, 0xF5, 0x62, 0xCE};

// The offset of the record's folder, when the marker occurs exactly once.
bool LocateRecord(const std::vector<uint8_t>& file, size_t& folderOffset) {
  uint8_t marker[kMadeFromMarkerSize];
  for (int i = 0; i < kMadeFromMarkerSize; ++i) marker[i] = static_cast<uint8_t>(~kInvertedMarker[i]);
  std::vector<size_t> found = FindMarkers(file, marker, kMadeFromMarkerSize);
  if (found.size() != 1 || found[0] + kMadeFromMarkerSize + kMadeFromFolderSize > file.size()) return false;
  folderOffset = found[0] + kMadeFromMarkerSize;
  return true;
}

// The absolute path with every link resolved; "" when it does not exist.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The folder the output will stand in: a link's target's when it is one.
std::string OutputFolder(const std::string& outputPath) {
  std::string output = RealPath(outputPath);
  return output.empty() ? RealPath(DirectoryOf(outputPath)) : DirectoryOf(output);
}

}  // namespace

std::string RecordedMadeFrom(const std::vector<uint8_t>& file) {
  size_t at;
  if (!LocateRecord(file, at)) return std::string();
  const char* folder = reinterpret_cast<const char*>(file.data() + at);
  return std::string(folder, strnlen(folder, kMadeFromFolderSize - 1));
}

std::string MadeFromFor(const std::vector<uint8_t>& file, const std::string& templatePath, const std::string& outputPath) {
  std::string origin = RecordedMadeFrom(file);
  if (origin.empty()) {
    std::string real = RealPath(templatePath);
    if (!real.empty()) origin = DirectoryOf(real);
  }
  if (origin == OutputFolder(outputPath) || origin.size() >= static_cast<size_t>(kMadeFromFolderSize)) origin.clear();
  return origin;
}

void RecordMadeFrom(std::vector<uint8_t>& file, const std::string& templatePath, const std::string& outputPath) {
  size_t at;
  if (!LocateRecord(file, at)) return;
  std::string origin = MadeFromFor(file, templatePath, outputPath);
  std::memset(file.data() + at, 0, kMadeFromFolderSize);
  std::memcpy(file.data() + at, origin.data(), origin.size());
}

}  // namespace builder
