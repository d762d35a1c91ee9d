// A fresh directory for one test, removed with everything in it afterwards:
// at the end of its scope, or, when the process ends inside the scope (a
// death test's child calls exit), at the exit of the process that made it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test_support {

namespace detail {

struct MadeDir {
  std::string path;
  pid_t maker;
};

inline std::vector<MadeDir>& made_dirs() {
  static std::vector<MadeDir> dirs;
  return dirs;
}

// A forked child holds a copy of its parent's list: it removes only what it
// made itself.
inline void remove_dirs_left_at_exit() {
  std::error_code ignored;
  for (const MadeDir& d : made_dirs())
    if (d.maker == getpid()) std::filesystem::remove_all(d.path, ignored);
}

inline void note_made_dir(const std::string& path) {
  static bool registered = false;
  std::vector<MadeDir>& dirs = made_dirs();
  if (!registered) {
    registered = true;
    std::atexit(remove_dirs_left_at_exit);
  }
  dirs.push_back({path, getpid()});
}

inline void forget_made_dir(const std::string& path) {
  std::vector<MadeDir>& dirs = made_dirs();
  for (size_t i = 0; i < dirs.size(); ++i)
    if (dirs[i].path == path && dirs[i].maker == getpid()) {
      dirs.erase(dirs.begin() + static_cast<long>(i));
      return;
    }
}

}  // namespace detail

// Where temporary files go: TMPDIR, as every program here takes it (the
// suite points it into the build tree), else /tmp.
inline std::string temp_root() {
  const char* set = std::getenv("TMPDIR");
  std::string root = set && *set ? set : "/tmp";
  while (root.size() > 1 && root.back() == '/') root.pop_back();  // paths the tests compare have no "//"
  return root;
}

// A new private directory TEMP_ROOT/PREFIX-XXXXXX; "" when it cannot be made.
inline std::string make_temp_dir(const std::string& prefix) {
  std::string pattern = temp_root() + "/" + prefix + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

class TempDir {
 public:
  TempDir() : path_(make_temp_dir("vellum-test")) {
    if (!path_.empty()) detail::note_made_dir(path_);
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    detail::forget_made_dir(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the directory; `executable` gives it mode 0755.
  std::string write(const std::string& name, const std::string& content, bool executable = false) const {
    std::string p = *this / name;
    std::ofstream(p) << content;
    chmod(p.c_str(), executable ? 0755 : 0644);
    return p;
  }

 private:
  std::string path_;
};

// Changes the working directory for one scope.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    if (chdir(dir.c_str()) != 0) std::abort();
  }
  ~InDirectory() {
    if (chdir(old_.c_str()) != 0) std::abort();
  }

 private:
  std::string old_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace test_support
