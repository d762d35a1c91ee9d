#include "pc/dos/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pc/dos/dos_drives.h"

namespace pc::dos {
namespace {

constexpr int kMadeFromMarkerSize = 16;
constexpr int kMadeFromFolderSize = 4096;  // a path of up to PATH_MAX bytes with its NUL

bool is_plain_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `dir`/`name` with the entry's actual spelling, when it is a file.
std::string look_in(const std::string& dir, const std::string& name) {
  std::string joined = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
  std::string found = resolve_existing(joined);
  return !found.empty() && is_plain_file(found) ? found : std::string();
}

std::string fold_dots(const std::string& absolute) {
  std::vector<std::string> parts;
  fold_path_parts(absolute, parts, 256);
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

// The folder of the viewer this one was made from, behind a marker of its
// own: the builder finds the marker in a viewer it writes and puts the
// folder after it (a NUL-terminated path; empty in a viewer that stands
// where it was made). Not const, with external linkage and kept when
// unused, so that it stays in the file and is never folded into the code;
// the builder derives its copy of the marker at run time.
struct MadeFromRecord {
  uint8_t marker[kMadeFromMarkerSize];
  char folder[kMadeFromFolderSize];
};
[[gnu::used]] MadeFromRecord VellumMadeFrom = {
    {0x56, 0x4C, 0x4D, 0x2D, 0x46, 0x52, 0x4F, 0x4D, 0xB3, 0x19, 0xE4, 0x72, 0xC5, 0x0A, 0x9D, 0x31},
    {},
};

std::string get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::vector<std::string> companion_folders(const std::string& own_folder, const std::string& made_from) {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return;
    std::string folded = fold_dots(folder);
    if (!is_directory(folded)) return;
    for (const std::string& f : folders)
      if (f == folded) return;
    folders.push_back(folded);
  };
  for (const std::string& base : {own_folder, made_from}) {
    if (base.empty()) continue;
    add(base);
    add(base + "/" + kPrivateFolder);
  }
  return folders;
}

std::string find_program_file(const std::string& name, const std::string& own_folder, const std::string& made_from,
                              const std::string& dir_list) {
  if (name.empty()) return std::string();
  // A name with a directory part is looked for only where it says.
  if (name.find('/') != std::string::npos || (name.size() >= 2 && name[1] == ':')) {
    std::string host;
    uint16_t error;
    if (!host_path(name, host, error)) return std::string();
    std::string found = resolve_existing(host);
    return !found.empty() && is_plain_file(found) ? found : std::string();
  }
  // The programs that came with this one first, then the absolute
  // directories of the list. Where the current directory is one of the
  // companion folders, it has been searched with them.
  for (const std::string& folder : companion_folders(own_folder, made_from)) {
    std::string found = look_in(folder, name);
    if (!found.empty()) return found;
  }
  size_t start = 0;
  while (start <= dir_list.size()) {
    size_t end = dir_list.find(':', start);
    if (end == std::string::npos) end = dir_list.size();
    std::string dir = dir_list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string found = look_in(dir, name);
      if (!found.empty()) return found;
    }
    start = end + 1;
  }
  return std::string();
}

std::string fsearch(const std::string& name, const std::string& dir_list) {
  return find_program_file(name, own_directory(), made_from_folder(), dir_list);
}

std::string fexpand(const std::string& name) {
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    std::string rest = name.substr(2);
    std::string out;
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
      out = get_dir(std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);
      if (out.back() != '\\') out += '\\';
      out += rest;
    } else {
      out = name.substr(0, 2) + rest;
    }
    for (char& c : out) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  if (!name.empty() && name[0] == '/') return fold_dots(name);
  char buf[PATH_MAX];
  std::string cwd = getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
  return fold_dots(cwd + "/" + name);
}

std::string own_directory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = 0;
  std::string path(buf);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string made_from_folder() {
  const char* folder = VellumMadeFrom.folder;
  asm("" : "+r"(folder));  // the compiler may assume nothing about what it holds
  size_t length = strnlen(folder, kMadeFromFolderSize);
  return length < static_cast<size_t>(kMadeFromFolderSize) ? std::string(folder, length) : std::string();
}

std::string find_module(const std::string& file_name) {
  for (const std::string& folder : companion_folders(own_directory(), made_from_folder())) {
    std::string path = folder + "/" + file_name;
    if (is_plain_file(path)) return path;
  }
  return std::string();
}

}  // namespace pc::dos
