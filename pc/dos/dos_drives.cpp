#include "pc/dos/dos_drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "pc/dos/dos_errors.h"
#include "pc/unit_state.h"

namespace pc::dos {
namespace {

bool has_drive_letter(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

int letter_drive(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }

DosDrive* drive_record(int drive) {
  if (drive < 0 || drive >= kDosDriveCount) return nullptr;
  DosDrive& d = dos_state().drives[drive];
  return d.present ? &d : nullptr;
}

std::string host_cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// "\GAMES\DEMO" or "GAMES/DEMO" as a host relative part "GAMES/DEMO".
std::string to_host_separators(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string to_dos_separators(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// Joins a drive's cwd and a relative part, folding "." and "..", never
// climbing above the drive's root.
std::string join_below_root(const std::string& cwd, const std::string& rest, bool absolute) {
  std::vector<std::string> parts;
  if (!absolute) fold_path_parts(to_host_separators(cwd), parts, 64);
  fold_path_parts(to_host_separators(rest), parts, 64);
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace {
DosState* g_dos = nullptr;
}  // namespace

void bind_dos(DosState* state) { g_dos = state; }

DosState& dos_state() {
  DosState& s = bound_state(g_dos, "DOS");
  if (!s.ready) {
    s.ready = true;
    const std::string& swap = s.swap_dir;
    DosDrive& c = s.drives[2];
    c.present = true;
    c.root = swap.empty() ? std::string("/tmp") : swap;
    c.media = kFixedDiskMedia;
  }
  return s;
}

void add_drive(char letter, const std::string& root, uint8_t media) {
  int n = letter_drive(letter);
  if (n < 0 || n >= kDosDriveCount) return;
  DosDrive& d = dos_state().drives[n];
  d = DosDrive();
  d.present = true;
  d.root = root;
  d.media = media;
}

void remove_drive(char letter) {
  int n = letter_drive(letter);
  if (n < 0 || n >= kDosDriveCount) return;
  dos_state().drives[n] = DosDrive();
  if (dos_state().current_drive == n) dos_state().current_drive = kHostDrive;
}

int current_drive() { return dos_state().current_drive; }

bool set_current_drive(int drive) {
  if (drive != kHostDrive && !drive_record(drive)) return false;
  dos_state().current_drive = drive;
  return true;
}

int drive_of(const std::string& name) {
  return has_drive_letter(name) ? letter_drive(name[0]) : current_drive();
}

bool drive_exists(int drive) { return drive == kHostDrive || drive_record(drive) != nullptr; }

uint8_t media_descriptor(int drive) {
  if (drive == kHostDrive) return kHostDriveMedia;
  const DosDrive* d = drive_record(drive);
  return d ? d->media : 0;
}

void set_free_space(int drive, int64_t bytes) {
  if (drive >= kHostDrive && drive < kDosDriveCount) dos_state().free_space_override[drive + 1] = bytes;
}

int32_t free_space(int drive) {
  if (!drive_exists(drive)) return -1;
  int64_t injected = dos_state().free_space_override[drive + 1];
  if (injected >= 0) return injected > INT32_MAX ? INT32_MAX : static_cast<int32_t>(injected);
  std::string root = drive == kHostDrive ? std::string(".") : drive_record(drive)->root;
  struct statvfs vfs;
  if (statvfs(root.c_str(), &vfs) != 0) return -1;
  uint64_t bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

std::string get_dir(int which) {
  int drive = which == 0 ? current_drive() : which - 1;
  if (drive == kHostDrive) return host_cwd();
  std::string out(1, static_cast<char>('A' + drive));
  out += ":\\";
  if (const DosDrive* d = drive_record(drive)) out += d->cwd;
  return out;
}

uint16_t change_dir(const std::string& name) {
  if (!has_drive_letter(name)) {
    if (name.empty()) return kDosPathNotFound;
    if (!is_directory(name)) return kDosPathNotFound;
    if (name != host_cwd() && chdir(name.c_str()) != 0) return dos_error_from_errno(errno);
    dos_state().current_drive = kHostDrive;
    return kDosOk;
  }
  int drive = letter_drive(name[0]);
  DosDrive* d = drive_record(drive);
  if (!d) return kDosInvalidDrive;
  std::string rest = name.substr(2);
  if (!rest.empty()) {
    bool absolute = rest[0] == '\\' || rest[0] == '/';
    std::string cwd = join_below_root(d->cwd, rest, absolute);
    if (!is_directory(d->root + "/" + cwd)) return kDosPathNotFound;
    d->cwd = to_dos_separators(cwd);
  }
  dos_state().current_drive = drive;
  return kDosOk;
}

bool host_path(const std::string& name, std::string& out, uint16_t& error) {
  error = kDosOk;
  if (!has_drive_letter(name)) {
    out = name;
    return true;
  }
  const DosDrive* d = drive_record(letter_drive(name[0]));
  if (!d) {
    error = kDosInvalidDrive;
    return false;
  }
  std::string rest = name.substr(2);
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::string below = join_below_root(d->cwd, rest, absolute);
  out = below.empty() ? d->root : d->root + "/" + below;
  return true;
}

namespace {

// The entry of `dir` named `name` without regard to case: the exact name
// when it exists, else the first spelling in byte order (a stable choice).
// The names in the directory last read, kept while the directory is as it
// was (its modification time changes with every entry made or removed):
// a run of lookups in one folder (the swap files' nine names) reads it once.
struct DirectoryNames {
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {};
  std::vector<std::string> names;
};

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const std::vector<std::string>* names_in(const std::string& dir) {
  static DirectoryNames cache;
  const std::string path = dir.empty() ? "." : dir;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return nullptr;
  if (cache.dir == path && cache.device == st.st_dev && cache.inode == st.st_ino &&
      same_time(cache.modified, st.st_mtim))
    return &cache.names;
  DIR* d = opendir(path.c_str());
  if (!d) return nullptr;
  cache = DirectoryNames();
  while (dirent* e = readdir(d)) cache.names.push_back(e->d_name);
  closedir(d);
  cache.dir = path;
  cache.device = st.st_dev;
  cache.inode = st.st_ino;
  cache.modified = st.st_mtim;
  return &cache.names;
}

std::string match_entry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  if (name == "." || name == ".." || lstat(exact.c_str(), &st) == 0) return name;
  const std::vector<std::string>* names = names_in(dir);
  if (!names) return std::string();
  std::string best;
  for (const std::string& entry : *names) {
    if (strcasecmp(entry.c_str(), name.c_str()) != 0) continue;
    if (best.empty() || std::strcmp(entry.c_str(), best.c_str()) < 0) best = entry;
  }
  return best;
}

}  // namespace

std::string resolve_existing(const std::string& host) {
  struct stat st;
  if (host.empty()) return std::string();
  if (lstat(host.c_str(), &st) == 0) return host;
  // Part by part, so that "/OPT/VELLUM/PLASMA" finds /opt/vellum/plasma.
  std::string out = host[0] == '/' ? "/" : "";
  size_t start = host[0] == '/' ? 1 : 0;
  while (start < host.size()) {
    size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    std::string part = host.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string dir = out;
    std::string found = match_entry(dir, part);
    if (found.empty()) return std::string();
    out = dir.empty() ? found : (dir == "/" ? "/" + found : dir + "/" + found);
  }
  return lstat(out.c_str(), &st) == 0 ? out : std::string();
}

void fold_path_parts(const std::string& path, std::vector<std::string>& parts, size_t max_parts) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != "." && parts.size() < max_parts) {
      parts.push_back(part);
    }
    start = end + 1;
  }
}

}  // namespace pc::dos
