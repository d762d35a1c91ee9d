#include "pc/dos/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "pc/dos/dos_drives.h"

namespace pc::dos {
namespace {

bool is_plain_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

std::string get_env(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

std::string fsearch(const std::string& name, const std::string& dir_list) {
  if (name.empty()) return std::string();
  // A name with a directory part is looked for only where it says.
  if (name.find('/') != std::string::npos || (name.size() >= 2 && name[1] == ':')) {
    std::string host;
    uint16_t error;
    if (!host_path(name, host, error)) return std::string();
    std::string found = resolve_existing(host);
    return !found.empty() && is_plain_file(found) ? found : std::string();
  }
  return find_program_from(own_directory(), name, dir_list);
}

std::string find_program_from(const std::string& own_dir, const std::string& name, const std::string& dir_list) {
  // The program's own directory first, then the absolute directories of the
  // list. The current directory is not searched, nor through ".", an empty
  // or another relative entry: the folder the user happens to stand in
  // must not decide what runs. Where it is the own directory, it has been
  // searched first.
  if (!own_dir.empty()) {
    std::string found = look_in(own_dir, name);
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

}  // namespace pc::dos
