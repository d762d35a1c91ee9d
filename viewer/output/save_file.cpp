#include "viewer/output/save_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos/memory_block.h"
#include "viewer/core/bars.h"
#include "viewer/core/page_display.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/output/bottom_question.h"
#include "viewer/output/output_scope.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

SaveState* Saving;

namespace {

// How the output reaches its file. A regular file that exists is not
// touched until the new text is complete: the text goes to a temporary file
// beside it, renamed over it at the end.
enum class OutputKind : uint8_t { NewFile, Replacement, Device };

struct OutputFile {
  int Fd = -1;
  OutputKind Kind = OutputKind::NewFile;
  uint16_t Used = 0;     // bytes in Saving->Buffer
  bool Failed = false;   // a write failed; nothing more is written
  char Path[PATH_MAX];   // what was opened: the new file or the temporary one
  char Target[PATH_MAX]; // the file a replacement is renamed over
};

bool StartsWith(const ShortString& s, const char* prefix) {
  for (int i = 0; prefix[i]; ++i)
    if (i >= s.Length || s[i] != static_cast<uint8_t>(prefix[i])) return false;
  return true;
}

bool Exists(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool OpenReplacement(const char* path, const struct stat& old, OutputFile& f) {
  if (!realpath(path, f.Target)) return false;
  const char* slash = std::strrchr(f.Target, '/');
  int dirLength = static_cast<int>(slash - f.Target);
  if (std::snprintf(f.Path, sizeof f.Path, "%.*s/.%s.XXXXXX", dirLength, f.Target, slash + 1) >=
      static_cast<int>(sizeof f.Path))
    return false;
  f.Fd = mkostemp(f.Path, O_CLOEXEC);
  if (f.Fd < 0) return false;
  // The replacement takes the old file's owner (where allowed) and mode.
  if (fchown(f.Fd, old.st_uid, old.st_gid) != 0) {
    // Not allowed: the file becomes the saver's, as a new file would.
  }
  fchmod(f.Fd, old.st_mode & 07777);
  f.Kind = OutputKind::Replacement;
  return true;
}

bool CreateOutput(const char* path, OutputFile& f) {
  struct stat st;
  if (stat(path, &st) == 0) {
    if (S_ISREG(st.st_mode)) return OpenReplacement(path, st, f);
    if (S_ISDIR(st.st_mode)) return false;
    // A device or a pipe: written directly. Not blocking on the open, so a
    // pipe without a reader is an error rather than a hang.
    f.Fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.Fd < 0) return false;
    fcntl(f.Fd, F_SETFL, fcntl(f.Fd, F_GETFL) & ~O_NONBLOCK);
    f.Kind = OutputKind::Device;
    std::snprintf(f.Path, sizeof f.Path, "%s", path);
    return true;
  }
  f.Fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (f.Fd < 0) return false;
  f.Kind = OutputKind::NewFile;
  std::snprintf(f.Path, sizeof f.Path, "%s", path);
  return true;
}

void Flush(OutputFile& f) {
  uint16_t done = 0;
  while (!f.Failed && done < f.Used) {
    ssize_t n = write(f.Fd, Saving->Buffer + done, f.Used - done);
    if (n > 0) done = static_cast<uint16_t>(done + n);
    else if (n < 0 && errno == EINTR) continue;
    else f.Failed = true;
  }
  f.Used = 0;
}

void PutByte(OutputFile& f, uint8_t b) {
  if (f.Failed) return;
  if (f.Used == SaveBufferBytes) Flush(f);
  Saving->Buffer[f.Used++] = b;
}

void PutLineEnd(OutputFile& f) {
  PutByte(f, '\r');
  PutByte(f, '\n');
}

// One line as the file has it: the margin, highlights as angle brackets, a
// form feed as a blank, no page-break marks, CR LF.
void PutSavedLine(OutputFile& f, const ShortString& text) {
  for (int i = 0; i < Viewer->MarginString.Length; ++i) PutByte(f, Viewer->MarginString[i]);
  for (int i = 0; i < text.Length && !f.Failed; ++i) {
    uint8_t c = text[i];
    switch (AttributeCodeOf(c)) {
      case AttributeCode::Highlight1:
      case AttributeCode::Highlight2:
      case AttributeCode::Highlight3:
        PutByte(f, '<');
        continue;
      case AttributeCode::Normal:
        PutByte(f, '>');
        continue;
      case AttributeCode::None:
        break;
    }
    if (c == kPageBreakMark) continue;
    PutByte(f, c == kFormFeed ? ' ' : c);
  }
  PutLineEnd(f);
}

// Esc: a new file goes again, a replacement leaves the old file as it was.
void Abandon(OutputFile& f) {
  close(f.Fd);
  if (f.Kind != OutputKind::Device) unlink(f.Path);
}

// A write error: a new file keeps what was written; a replacement is
// dropped, so the old file stays.
void GiveUp(OutputFile& f) {
  close(f.Fd);
  if (f.Kind == OutputKind::Replacement) unlink(f.Path);
}

// The rest of the buffer out, and a replacement put in the old file's place.
bool Finish(OutputFile& f) {
  Flush(f);
  if (!f.Failed && f.Kind == OutputKind::Replacement && fsync(f.Fd) != 0) f.Failed = true;
  if (close(f.Fd) != 0 && f.Kind != OutputKind::Device) f.Failed = true;
  if (f.Kind == OutputKind::Replacement) {
    if (!f.Failed && rename(f.Path, f.Target) != 0) f.Failed = true;
    if (f.Failed) unlink(f.Path);
  }
  return !f.Failed;
}

bool ConfirmOverwrite() {
  CursorNormal();
  DrawBars();
  uint8_t key = AskBottomRowKey(Str(" File already exists, Overwrite? (Y/N) Y "), "\rNY\x1B");
  DrawBars();
  return key == '\r' || key == 'Y';
}

void ShowWriteError() {
  ShowErrorAndWaitEsc(Str("File write error"));
  DrawBars();
}

}  // namespace

void SaveFileStartUp() { Saving = pc::dos::new_record<SaveState>(); }

void SaveToFile() {
  ChooseOutputScope();
  if (PromptCancelled()) return;
  ShortString name;
  uint8_t key;
  PromptFileName(name, Str("Filename to send to: "), Convert<255>(Saving->OutputFileName), key);
  Saving->OutputFileName = Convert<OutputNameCapacity>(name);
  if (PromptCancelled()) {
    DrawBars();
    return;
  }
  char path[OutputNameCapacity + 1];
  ToCString(Saving->OutputFileName, path, sizeof path);
  if (Exists(path) && !ConfirmOverwrite()) return;

  OutputFile f;
  if (!CreateOutput(path, f)) {
    ShortString message = Str("Cannot create ");
    AppendString(message, Saving->OutputFileName);
    ShowErrorAndWaitEsc(message);
    DrawBars();
    return;
  }
  ShortString sending = Str(" . . . sending text to ");
  AppendString(sending, ToUpperText(Convert<255>(Saving->OutputFileName)));
  Append(sending, ' ');
  PutText(1, Viewer->ScreenRows, Viewer->PromptAttr, sending);

  for (int i = 0; i < 2; ++i) {
    PutLineEnd(f);
    if (f.Failed) {
      ShowWriteError();
      GiveUp(f);
      return;
    }
  }
  for (uint32_t line = Finder->RangeFirst; line <= Finder->RangeLast; ++line) {
    bool runLength = false;
    ShortString text = GetLineText(static_cast<int>(line), true, runLength);
    if (!runLength && StartsWith(text, "-C-")) continue;  // screen-only
    PutSavedLine(f, text);
    if (EscWaiting()) {
      Abandon(f);
      DrawBars();
      RedrawPage();
      return;
    }
    if (f.Failed) {
      ShowWriteError();
      GiveUp(f);
      return;
    }
  }
  if (!Finish(f)) {
    ShowWriteError();
    return;
  }
  DrawBars();
}
