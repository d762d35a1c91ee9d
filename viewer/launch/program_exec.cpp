#include "viewer/launch/program_exec.h"

#include <cstdio>
#include <cstdlib>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_exec.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_time.h"
#include "pc/dos/memory_block.h"
#include "pc/dos/program_search.h"
#include "viewer/core/line_decoding.h"
#include "viewer/support/keyboard.h"

ProgramExecState* ProgramExec = nullptr;

namespace {

constexpr int kMaxDigitLooks = 32;  // deletions that do not take cannot keep the search going

// Host calls take NUL-terminated names.
struct CName {
  char Chars[256];
  template <int C>
  explicit CName(const FixedString<C>& s) {
    ToCString(s, Chars, sizeof Chars);
  }
};

// A host string (a path, a directory) as a viewer string, cut at 255.
template <typename HostText>
ShortString FromHost(const HostText& text) {
  ShortString s;
  AppendText(s, text.c_str());
  return s;
}

bool ContainsChar(const ShortString& s, uint8_t ch) {
  for (int i = 0; i < s.Length; ++i)
    if (s[i] == ch) return true;
  return false;
}

ShortString WithSuffix(const ShortString& name, const char* suffix) {
  ShortString s = name;
  AppendText(s, suffix);
  return s;
}

// The program search (pc::dos::fsearch) with the PATH read again for every
// search.
ShortString SearchPath(const ShortString& name) {
  return FromHost(pc::dos::fsearch(CName(name).Chars, pc::dos::get_env("PATH")));
}

// A name that says where the program is: a drive or a directory part.
bool HasDirectoryPart(const ShortString& name) {
  return ContainsChar(name, '\\') || ContainsChar(name, '/') || (name.Length >= 2 && name[1] == ':');
}

// The name as the run takes it: unchanged when it says where an existing
// file is, else the expanded path that the search (the viewer's own
// directory, its private folder, those of the viewer it was made from, then
// the PATH; never the current directory) found; empty when none did.
ShortString LocateProgram(const ShortString& name) {
  pc::dos::SearchRec found;
  if (HasDirectoryPart(name) && pc::dos::find_first(CName(name).Chars, pc::dos::kAttrAnyFile, found) == 0 &&
      !(found.attr & pc::dos::kAttrDirectory))
    return name;
  static const char* const kRetrySuffixes[] = {".com", ".exe"};
  ShortString hit = SearchPath(name);
  if (hit.Length == 0 && !ContainsChar(name, '.'))
    for (const char* suffix : kRetrySuffixes) {
      hit = SearchPath(WithSuffix(name, suffix));
      if (hit.Length) break;
    }
  if (hit.Length == 0) return hit;
  return FromHost(pc::dos::fexpand(CName(hit).Chars));
}

// "X:\" and the rest: a directory on a lettered drive.
bool IsDriveDirectory(const ShortString& dir) {
  return dir.Length >= 3 && dir[1] == ':' && dir[2] == '\\';
}

// The root of the drive that takes the swap file, or empty.
FixedString<3> SwapDirectory() {
  ShortString dir;
  if (!IsFixedDisk()) {
    ShortString recorded = FromHost(pc::dos::get_dir(0));
    if (pc::dos::change_dir("C:") == 0) {
      dir = FromHost(pc::dos::get_dir(0));
      if (!IsFixedDisk()) Clear(dir);
      pc::dos::change_dir(CName(recorded).Chars);
    }
  }
  if (dir.Length == 0) dir = FromHost(pc::dos::get_dir(0));
  FixedString<3> root;
  // Only a lettered drive's root takes a swap file, never a host directory.
  if (IsDriveDirectory(dir)) AppendBytes(root, dir.Chars, 3);
  return root;
}

}  // namespace

void ProgramExecStartUp() {
  ProgramExec = pc::dos::new_record<ProgramExecState>();
  if (!ProgramExec) {
    std::fputs("the program launcher does not fit in memory\n", stderr);
    std::abort();
  }
  ProgramExec->SwapFileName = MakeString<11>("zkswap1.$$$");
}

// zkswap1.$$$ to zkswap9.$$$ in the root that takes swap files.
void RemoveOrphanedSwapFiles() {
  FixedString<3> root = SwapDirectory();
  if (root.Length == 0) return;
  FixedString<16> path;
  for (uint8_t digit = '1'; digit <= '9'; ++digit) {
    path = Convert<16>(root);
    AppendString(path, ProgramExec->SwapFileName);
    path[root.Length + kSwapDigitIndex] = digit;
    pc::dos::SearchRec found;
    if (pc::dos::find_first(CName(path).Chars, pc::dos::kAttrAnyFile, found) != 0 ||
        (found.attr & pc::dos::kAttrDirectory) || pc::dos::file_locked(CName(path).Chars))
      continue;
    pc::dos::delete_file(CName(path).Chars);  // one that will not go is passed over by the digit search
  }
}

void ParseLink(ShortString& text, ArgumentText& argumentText) {
  LinkParts parts = SplitLink(text);
  ProgramExec->NoPause = parts.NoPause;
  ProgramExec->NoSwap = parts.NoSwap;
  argumentText = Convert<kMaxArgumentText>(parts.Arguments);
  text = parts.Program;
}

bool IsFixedDisk() { return pc::dos::media_descriptor(pc::dos::current_drive()) == pc::dos::kFixedDiskMedia; }

bool IsStaleSwapFile(uint32_t packedTime) {
  uint16_t year, month, day, dayOfWeek;
  pc::dos::get_date(year, month, day, dayOfWeek);
  pc::dos::DateTime file = pc::dos::unpack_time(packedTime);
  return static_cast<uint16_t>(day - 1) > file.day || static_cast<uint16_t>(month - 1) > file.month;
}

void ChooseSwapFile() {
  FixedString<3> root = SwapDirectory();
  Clear(ProgramExec->SwapFilePath);
  if (root.Length == 0) return;
  uint8_t& digit = ProgramExec->SwapFileName[kSwapDigitIndex];
  FixedString<16> path;
  for (int look = 0; look < kMaxDigitLooks; ++look) {
    path = Convert<16>(root);
    AppendString(path, ProgramExec->SwapFileName);
    pc::dos::SearchRec found;
    if (pc::dos::find_first(CName(path).Chars, pc::dos::kAttrAnyFile, found) != 0) break;
    // A stale one is deleted and the same digit looked at again; one that
    // will not go counts as taken. One whose lock is held is in use,
    // however old it is.
    if (!pc::dos::file_locked(CName(path).Chars) && IsStaleSwapFile(found.time) &&
        pc::dos::delete_file(CName(path).Chars) == 0)
      continue;
    if (digit >= '9') break;
    ++digit;
  }
  path = Convert<16>(root);
  AppendString(path, ProgramExec->SwapFileName);
  ProgramExec->SwapFilePath = path;
}

void ExecProgram(ShortString name, ShortString commandLine, bool noSwap) {
  ProgramExec->ExecResult = kExecRan;
  if (name.Length == 0) {
    ProgramExec->ExecResult = kExecNotFound;
    return;
  }
  ShortString located = LocateProgram(name);
  if (located.Length == 0)
    ProgramExec->ExecResult = kExecNotFound;  // the run below still says the last word
  else
    name = located;
  ChooseSwapFile();
  if (!noSwap && ProgramExec->SwapInit &&
      ProgramExec->SwapInit(pc::dos::at(pc::dos::heap_top()), Convert<255>(ProgramExec->SwapFilePath))) {
    ProgramExec->ExecResult = ProgramExec->SwapExec(name, commandLine);
    ProgramExec->SwapDone();
    return;
  }
  ProgramExec->ExecResult = pc::dos::exec_program(CName(name).Chars, CName(commandLine).Chars);
}
