#include "viewer/swap/swap_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_exec.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/memory_block.h"
#include "pc/ems/ems.h"
#include "pc/exit_chain.h"
#include "pc/machine.h"
#include "pc/regs.h"

SwapEngineState* Swap = nullptr;

namespace {

// What the engine needs while the rest of the memory is away. It lies in the
// resident part below the swap boundary and is filled at the start of
// SwapExec, because the engine state above the boundary is unreachable then.
struct SwapKernelState {
  uint32_t Magic;  // set by the start-up: the clean-up trusts only its own kernel
  bool SwappedToEms;
  bool SwappedOut;  // from the shrink until the restore is complete
  uint32_t SizeCopy;
  uint16_t HandleCopy, FrameCopy, FileHandleCopy;
  bool EmsCopy, FileCopy;  // which medium is held
  uint16_t Result;
  uint32_t Remaining;
  uint32_t BlockSizeBefore;
  uint8_t CommandTail[128];  // length byte (at most 126), the characters, CR
  char ProgramPath[256];     // the path and a NUL byte
  char FileNameCopy[81];     // the swap file's name and a NUL byte
};

constexpr uint32_t kKernelMagic = 0x4B53574Bu;
constexpr uint8_t kSwapFileAttributes = pc::dos::kAttrHidden | pc::dos::kAttrSystem;
constexpr int kMaxTail = 126;

SwapKernelState* Kernel = nullptr;
uint8_t* KernelBlock = nullptr;  // the block the kernel was set up in

uint8_t EmsCall(uint8_t function, uint16_t handle, uint16_t bx = 0, uint8_t al = 0) {
  pc::Regs r;
  r.ah = function;
  r.al = al;
  r.set_bx(bx);
  r.set_dx(handle);
  pc::int67(r);
  return r.ah;
}

// The presence test: the manager's device opens.
bool EmsDriverPresent() {
  uint16_t handle;
  if (pc::dos::open_file(pc::dos::kEmsDeviceName, pc::dos::kOpenReadWrite, handle) != pc::dos::kDosOk)
    return false;
  pc::dos::close_file(handle);
  return true;
}

bool TryEms() {
  uint32_t pages = (static_cast<uint32_t>(Swap->SwapSize) + kEmsCopyChunk - 1) / kEmsCopyChunk;
  if (pages > 0xFFFF) return false;
  pc::Regs r;
  r.ah = 0x43;
  r.set_bx(static_cast<uint16_t>(pages));
  pc::int67(r);
  if (r.ah != pc::kEmsOk) return false;
  Swap->EmsHandle = r.dx();
  Swap->EmsInUse = true;
  r = pc::Regs();
  r.ah = 0x41;
  pc::int67(r);
  if (r.ah == pc::kEmsOk) {
    Swap->PageFrame = r.bx();
    return true;
  }
  EmsCall(0x45, Swap->EmsHandle);
  Swap->EmsInUse = false;
  return false;
}

// The swap file's name as the host calls take it.
struct NameText {
  char Chars[81];
  explicit NameText(const FixedString<80>& name) { ToCString(name, Chars, sizeof Chars); }
};

bool TrySwapFile(const ShortString& name) {
  if (name.Length == 0) return false;
  Swap->SwapFileName = Convert<80>(name);
  int drive = name.Length >= 2 && name[1] == ':' ? (name[0] & ~0x20) - 'A' : pc::dos::current_drive();
  int32_t free = pc::dos::free_space(drive);
  if (free > Swap->SwapSize) {
    uint16_t handle = 0;
    Swap->SwapFileInUse =
        pc::dos::create_file(NameText(Swap->SwapFileName).Chars, kSwapFileAttributes, handle) == pc::dos::kDosOk;
    if (Swap->SwapFileInUse) {
      Swap->SwapFileHandle = handle;
      // The lock is held while the file is in use and goes with the viewer
      // however it ends: a viewer starting later takes a file whose lock is
      // free for a left-over. A lock refused does not stop the swap.
      pc::dos::lock_file(handle);
    }
  }
  return Swap->SwapFileInUse;
}

// Releases the medium with the kernel's copies only: for the ends where the
// memory above the boundary is not valid. A swap file never outlives the viewer.
void ReleaseMediumFromKernel() {
  if (Kernel->EmsCopy) EmsCall(0x45, Kernel->HandleCopy);
  if (Kernel->FileCopy) {
    pc::dos::close_file(Kernel->FileHandleCopy);
    pc::dos::delete_file(Kernel->FileNameCopy);
  }
  Kernel->EmsCopy = Kernel->FileCopy = false;
}

// What the reader is told when the viewer cannot come back: which medium
// failed, and for the swap file its place on the host.
std::string RestoreFailureText(int code) {
  if (code == kExitSwapFileUnreadable) {
    std::string host;
    uint16_t error;
    if (!pc::dos::host_path(Kernel->FileNameCopy, host, error)) host = Kernel->FileNameCopy;
    return "vellum: the viewer could not be brought back from its swap file " + host;
  }
  if (code == kExitEmsPageUnmappable) return "vellum: the viewer could not be brought back from expanded memory";
  return "vellum: the viewer could not take its memory back";
}

[[noreturn]] void FailRestore(int code) {
  std::string words = RestoreFailureText(code);
  ReleaseMediumFromKernel();
  pc::dos::terminate_now(code, words);
}

// Copies the Remaining bytes above the boundary to the EMS pages (`out`) or
// back from them, one page at a time through the page frame; false at the
// first page that cannot be mapped. The caller saves and restores the mapping.
bool CopyThroughEms(bool out) {
  uint8_t* frame = pc::ems_frame(Kernel->FrameCopy);
  for (uint32_t n = 0; Kernel->Remaining != 0; ++n) {
    if (!frame || EmsCall(0x44, Kernel->HandleCopy, static_cast<uint16_t>(n), 0) != pc::kEmsOk)
      return false;
    uint32_t chunk = Kernel->Remaining < kEmsCopyChunk ? Kernel->Remaining : kEmsCopyChunk;
    Kernel->Remaining -= chunk;
    uint8_t* memory = SwapBoundary() + n * kEmsCopyChunk;
    if (out) std::memcpy(frame, memory, chunk);
    else std::memcpy(memory, frame, chunk);
  }
  return true;
}

// Copies the Remaining bytes above the boundary to the swap file (`out`) or
// back from it, from the file's start in chunks; false at the first seek,
// read or write that fails or comes up short.
bool CopyThroughFile(bool out) {
  uint32_t at;
  if (pc::dos::seek_file(Kernel->FileHandleCopy, 0, pc::dos::kSeekFromStart, at) != pc::dos::kDosOk)
    return false;
  for (uint32_t k = 0; Kernel->Remaining != 0; ++k) {
    uint32_t chunk = Kernel->Remaining < kFileCopyChunk ? Kernel->Remaining : kFileCopyChunk;
    Kernel->Remaining -= chunk;
    uint16_t done = 0;
    uint8_t* memory = SwapBoundary() + k * kFileCopyChunk;
    uint16_t count = static_cast<uint16_t>(chunk);
    uint16_t error = out ? pc::dos::write_file(Kernel->FileHandleCopy, memory, count, done)
                         : pc::dos::read_file(Kernel->FileHandleCopy, memory, count, done);
    if (error != pc::dos::kDosOk || done != chunk) return false;
  }
  return true;
}

// The swap-out: false when the memory could not be copied (the viewer is
// untouched).
bool CopyOutToEms() {
  EmsCall(0x47, Kernel->HandleCopy);
  bool copied = CopyThroughEms(true);
  EmsCall(0x48, Kernel->HandleCopy);
  if (copied) Kernel->SwappedToEms = true;
  return copied;
}

bool CopyOutToFile() {
  if (!CopyThroughFile(true)) return false;
  Kernel->SwappedToEms = false;
  // Closing a duplicate brings the file's directory entry up to date.
  uint16_t duplicate;
  if (pc::dos::duplicate_handle(Kernel->FileHandleCopy, duplicate) == pc::dos::kDosOk)
    pc::dos::close_file(duplicate);
  return true;
}

void CopyBackFromFile() {
  if (!CopyThroughFile(false)) FailRestore(kExitSwapFileUnreadable);
}

void CopyBackFromEms() {
  EmsCall(0x47, Kernel->HandleCopy);
  if (!CopyThroughEms(false)) FailRestore(kExitEmsPageUnmappable);
  EmsCall(0x48, Kernel->HandleCopy);
}

void CopyArguments(const ShortString& path, const ShortString& commandLine) {
  ToCString(path, Kernel->ProgramPath, sizeof Kernel->ProgramPath);
  uint8_t length = commandLine.Length < kMaxTail ? commandLine.Length : kMaxTail;
  Kernel->CommandTail[0] = length;
  std::memcpy(Kernel->CommandTail + 1, commandLine.Chars, length);
  Kernel->CommandTail[1 + length] = 0x0D;
}

// The block ends at the first paragraph boundary at or above the swap boundary.
uint32_t ResidentBlockBytes() { return (pc::dos::offset_of(SwapBoundary()) + 15) & ~15u; }

// Shrink, run, grow and restore. Touches nothing above the boundary from the
// shrink until the restore is complete.
void RunSwappedOut() {
  Kernel->BlockSizeBefore = pc::dos::block_size();
  if (!pc::dos::resize_block(ResidentBlockBytes())) return;  // nothing given away; result stays 1
  Kernel->SwappedOut = true;
  {
    char tail[kMaxTail + 1];
    std::memcpy(tail, Kernel->CommandTail + 1, Kernel->CommandTail[0]);
    tail[Kernel->CommandTail[0]] = 0;
    Kernel->Result = pc::dos::exec_program(Kernel->ProgramPath, tail);
  }
  if (!pc::dos::resize_block(Kernel->BlockSizeBefore)) FailRestore(kExitBlockNotRegrown);
  Kernel->Remaining = Kernel->SizeCopy;
  if (Kernel->SwappedToEms)
    CopyBackFromEms();
  else
    CopyBackFromFile();
  Kernel->SwappedOut = false;
}

void SwapCleanUp() {
  pc::remove_exit_proc(SwapCleanUp);
  if (!pc::has_machine() || !Kernel || pc::dos::block_base() != KernelBlock || Kernel->Magic != kKernelMagic)
    return;
  if (Kernel->SwappedOut) {
    ReleaseMediumFromKernel();
    return;
  }
  SwapDone();
}

}  // namespace

uint8_t* SwapBoundary() { return pc::dos::at(pc::dos::kResidentBytes); }

void SwapEngineStartUp() {
  Swap = pc::dos::new_record<SwapEngineState>();
  Kernel = static_cast<SwapKernelState*>(pc::dos::resident_alloc(sizeof(SwapKernelState)));
  if (!Swap || !Kernel) {
    std::fputs("the swap engine does not fit in memory\n", stderr);
    std::abort();
  }
  Kernel->Magic = kKernelMagic;
  KernelBlock = pc::dos::block_base();
  Swap->EmsAllowed = true;
  pc::remove_exit_proc(SwapCleanUp);
  pc::add_exit_proc(SwapCleanUp);
}

bool SwapInit(uint8_t* top, const ShortString& name) {
  if (Swap->EmsInUse || Swap->SwapFileInUse) return false;
  int64_t size = top - SwapBoundary();
  if (size <= 0 || size > INT32_MAX) return false;
  Swap->SwapSize = static_cast<int32_t>(size);
  if (Swap->EmsAllowed && EmsDriverPresent() && TryEms()) return true;
  return TrySwapFile(name);
}

uint16_t SwapExec(const ShortString& path, const ShortString& commandLine) {
  Kernel->Result = kSwapOutFailed;
  Kernel->SizeCopy = static_cast<uint32_t>(Swap->SwapSize);
  Kernel->HandleCopy = Swap->EmsHandle;
  Kernel->FrameCopy = Swap->PageFrame;
  Kernel->FileHandleCopy = Swap->SwapFileHandle;
  Kernel->EmsCopy = Swap->EmsInUse;
  Kernel->FileCopy = !Swap->EmsInUse && Swap->SwapFileInUse;
  ToCString(Swap->SwapFileName, Kernel->FileNameCopy, sizeof Kernel->FileNameCopy);
  Kernel->Remaining = Kernel->SizeCopy;
  bool copied;
  if (Swap->EmsInUse)
    copied = CopyOutToEms();
  else if (Swap->SwapFileInUse)
    copied = CopyOutToFile();
  else
    copied = false;
  if (!copied) return kSwapOutFailed;
  CopyArguments(path, commandLine);
  RunSwappedOut();
  return Kernel->Result;
}

void SwapDone() {
  if (Swap->EmsInUse) {
    EmsCall(0x45, Swap->EmsHandle);
    Swap->EmsInUse = false;
  } else if (Swap->SwapFileInUse) {
    NameText name(Swap->SwapFileName);
    pc::dos::close_file(Swap->SwapFileHandle);
    pc::dos::set_attributes(name.Chars, 0);
    pc::dos::delete_file(name.Chars);
    Swap->SwapFileInUse = false;
  }
  if (Kernel && Kernel->Magic == kKernelMagic) Kernel->EmsCopy = Kernel->FileCopy = false;
}
