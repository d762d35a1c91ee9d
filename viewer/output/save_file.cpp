#include "viewer/output/save_file.h"

#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "pc/dos/memory_block.h"
#include "pc/exit_chain.h"
#include "pc/host_link.h"
#include "pc/settings.h"
#include "pc/text/cp437.h"
#include "viewer/core/bars.h"
#include "viewer/core/page_display.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/output/bottom_question.h"
#include "viewer/output/output_scope.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

SaveState* Saving;

bool RenameKeepsTheFile(const struct stat& old, uid_t saver) {
  if (!S_ISREG(old.st_mode) || old.st_nlink != 1) return false;
  return saver == 0 || old.st_uid == saver;  // only root can give a file to another owner
}

namespace {

constexpr uint64_t StallLimitMs = 10000;
constexpr int StallStepMs = 100;

// How the output reaches its file. A regular file that exists is not
// touched until the new text is complete: the text goes to a temporary file
// beside it, renamed over it at the end, where the new file can be the old
// one in every way but its text. Where it cannot (other hard links, an owner
// the new file could not keep, a folder the reader may not write), the file
// is written in place once the reader has said Y.
enum class OutputKind : uint8_t { NewFile, Replacement, InPlace, Device };

struct OutputFile {
  int Fd = -1;
  OutputKind Kind = OutputKind::NewFile;
  SavedForm Form = SavedForm::Cp437;
  uint16_t Used = 0;     // bytes in Saving->Buffer
  bool Failed = false;   // a write failed; nothing more is written
  bool WatchEsc = false; // a plain Esc while the file takes no bytes cancels
  bool Cancelled = false;
  int Error = 0;         // ... and its errno
  char Path[PATH_MAX];   // what was opened: the new file or the temporary one
  char Target[PATH_MAX]; // the file a replacement is renamed over
};

bool StartsWith(const ShortString& s, const char* prefix) {
  for (int i = 0; prefix[i]; ++i)
    if (i >= s.Length || s[i] != static_cast<uint8_t>(prefix[i])) return false;
  return true;
}

// A file (or device, or pipe) that a save would write over: a folder is no
// such thing, and the save says at once that it cannot create it.
bool ExistsToOverwrite(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The name as typed, in the PC's characters, spelt for the file system in
// the locale's encoding (UTF-8 in a UTF-8 locale: "café.txt" on disk as it
// was typed). A character the locale cannot spell keeps its PC byte. False
// when the spelling does not fit `capacity`.
bool HostFileName(const ShortString& name, char* out, size_t capacity) {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  locale_t before = locale ? uselocale(locale) : static_cast<locale_t>(0);
  size_t used = 0;
  bool fits = true;
  for (int i = 0; i < name.Length && fits; ++i) {
    uint8_t c = name[i];
    char spelt[MB_LEN_MAX];
    size_t length = 1;
    spelt[0] = static_cast<char>(c);
    if (c < 0x20 || c > 0x7E) {
      std::mbstate_t state{};
      size_t n = locale ? std::wcrtomb(spelt, static_cast<wchar_t>(pc::cp437_to_unicode(c)), &state)
                        : static_cast<size_t>(-1);
      if (n != static_cast<size_t>(-1)) length = n;
      else spelt[0] = static_cast<char>(c);
    }
    if (used + length >= capacity) fits = false;
    else for (size_t k = 0; k < length; ++k) out[used++] = spelt[k];
  }
  out[used] = 0;
  if (locale) {
    uselocale(before);
    freelocale(locale);
  }
  return fits;
}

bool OpenInPlace(const char* path, OutputFile& f) {
  f.Fd = open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (f.Fd < 0) return false;
  f.Kind = OutputKind::InPlace;
  std::snprintf(f.Path, sizeof f.Path, "%s", path);
  return true;
}

bool OpenReplacement(const char* path, const struct stat& old, OutputFile& f) {
  if (!RenameKeepsTheFile(old, geteuid()) || !realpath(path, f.Target)) return OpenInPlace(path, f);
  const char* slash = std::strrchr(f.Target, '/');
  int dirLength = static_cast<int>(slash - f.Target);
  if (std::snprintf(f.Path, sizeof f.Path, "%.*s/.%s.XXXXXX", dirLength, f.Target, slash + 1) >=
      static_cast<int>(sizeof f.Path))
    return false;
  f.Fd = mkostemp(f.Path, O_CLOEXEC);
  if (f.Fd < 0) return OpenInPlace(path, f);  // a folder the reader may not write
  // The replacement takes the old file's owner and mode, or it is not made.
  if (fchown(f.Fd, old.st_uid, old.st_gid) != 0 || fchmod(f.Fd, old.st_mode & 07777) != 0) {
    close(f.Fd);
    unlink(f.Path);
    return OpenInPlace(path, f);
  }
  f.Kind = OutputKind::Replacement;
  return true;
}

bool CreateOutput(const char* path, OutputFile& f) {
  struct stat st;
  if (stat(path, &st) == 0) {
    if (S_ISREG(st.st_mode)) return OpenReplacement(path, st, f);
    if (S_ISDIR(st.st_mode)) return false;
    // A device or a pipe: written directly, and never blocking, so that a
    // pipe without a reader is an error and one that stops taking bytes
    // is waited for with Esc and signals heard (Flush).
    f.Fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.Fd < 0) return false;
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

// The buffer out. A file that takes no bytes (a pipe nobody reads, a
// device that stalls) is waited for in short steps: a plain Esc cancels, a
// signal ends the viewer, and after StallLimitMs without progress the save
// fails as a write error.
void Flush(OutputFile& f) {
  uint16_t done = 0;
  uint64_t progress = pc::now_ms();
  while (!f.Failed && !f.Cancelled && done < f.Used) {
    ssize_t n = write(f.Fd, Saving->Buffer + done, f.Used - done);
    if (n > 0) {
      done = static_cast<uint16_t>(done + n);
      progress = pc::now_ms();
    } else if (n < 0 && errno == EINTR) {
      pc::check_signals();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pc::check_signals();
      pc::present_if_due();  // the reader sees what is being sent while it waits
      if (pc::now_ms() - progress >= StallLimitMs) {
        f.Error = ETIMEDOUT;
        f.Failed = true;
      } else if (pc::wait_for_input(StallStepMs) && f.WatchEsc && EscWaiting()) {
        f.Cancelled = true;
      }
    } else {
      f.Error = n < 0 ? errno : EIO;
      f.Failed = true;
    }
  }
  f.Used = 0;
}

void PutByte(OutputFile& f, uint8_t b) {
  if (f.Failed) return;
  if (f.Used == SaveBufferBytes) Flush(f);
  Saving->Buffer[f.Used++] = b;
}

void PutLineEnd(OutputFile& f) {
  if (f.Form == SavedForm::Cp437) PutByte(f, '\r');
  PutByte(f, '\n');
}

// A character of the screen's set: the byte itself, or in UTF-8 the glyph
// the terminal shows for it (control codes too: 01h is a smiling face; 00h
// is a blank).
void PutChar(OutputFile& f, uint8_t c) {
  if (f.Form == SavedForm::Cp437) {
    PutByte(f, c);
    return;
  }
  for (const char* p = pc::cp437_utf8(c); *p; ++p) PutByte(f, static_cast<uint8_t>(*p));
}

// One line as the file has it: the margin, highlights as angle brackets, a
// form feed as a blank, no page-break marks, the line end.
void PutSavedLine(OutputFile& f, const ShortString& margin, const ShortString& text) {
  for (int i = 0; i < margin.Length; ++i) PutByte(f, margin[i]);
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
    PutChar(f, c == kFormFeed ? ' ' : c);
  }
  PutLineEnd(f);
}

enum class WriteEnd : uint8_t { Done, Cancelled, Failed };

// The saved text of lines first..last: the two empty head lines, then each
// line but the screen-only ones. `watchEsc`: a plain Esc waiting after a
// line stops the writing. `lines` counts the issue's lines written.
WriteEnd WriteSavedText(OutputFile& f, const ShortString& margin, uint32_t first, uint32_t last, bool watchEsc,
                        uint32_t& lines) {
  lines = 0;
  for (int i = 0; i < 2; ++i) {
    PutLineEnd(f);
    if (f.Failed) return WriteEnd::Failed;
  }
  f.WatchEsc = watchEsc;
  for (uint32_t line = first; line <= last; ++line) {
    bool runLength = false;
    ShortString text = GetLineText(static_cast<int>(line), true, runLength);
    if (!runLength && StartsWith(text, "-C-")) continue;  // screen-only
    PutSavedLine(f, margin, text);
    if (f.Cancelled || (watchEsc && EscWaiting())) return WriteEnd::Cancelled;
    if (f.Failed) return WriteEnd::Failed;
    lines++;
  }
  return WriteEnd::Done;
}

// " Saved 412 lines to notes.txt (UTF-8, LF) ": a name too long for the
// row keeps its end, the part that tells files apart.
void ShowSaved(uint32_t lines, SavedForm form) {
  ShortString head = Str(" Saved ");
  AppendString(head, NumberText(lines, 1));
  AppendText(head, lines == 1 ? " line to " : " lines to ");
  ShortString tail = Str(" (");
  AppendText(tail, SavedFormName(form));
  AppendText(tail, form == SavedForm::Utf8 ? ", LF) " : ", CR LF) ");
  ShortString name = Convert<255>(Saving->OutputFileName);
  int room = 80 - head.Length - tail.Length;
  if (name.Length > room) {
    ShortString end = Str("...");
    for (int i = name.Length - (room - 3); i < name.Length; ++i) Append(end, name[i]);
    name = end;
  }
  AppendString(head, name);
  AppendString(head, tail);
  ShowStatusMessage(head);
}

// Esc: a new file goes again, a replacement leaves the old file as it was.
// A file written in place and a device are never removed.
void Abandon(OutputFile& f) {
  close(f.Fd);
  if (f.Kind == OutputKind::NewFile || f.Kind == OutputKind::Replacement) unlink(f.Path);
}

// A save being written when the viewer ends (Ctrl-C, a signal) is
// abandoned as Esc would abandon it: no half-made file is left.
OutputFile* Unfinished = nullptr;

void AbandonUnfinished() {
  if (Unfinished) Abandon(*Unfinished);
  Unfinished = nullptr;
}

struct UnfinishedWhileWriting {
  explicit UnfinishedWhileWriting(OutputFile& f) {
    Unfinished = &f;
    pc::add_exit_proc(AbandonUnfinished);
  }
  ~UnfinishedWhileWriting() { Done(); }
  void Done() {
    Unfinished = nullptr;
    pc::remove_exit_proc(AbandonUnfinished);
  }
};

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

SavedForm CurrentSavedForm() {
  switch (pc::current_settings().save) {
    case pc::SaveForm::Utf8:
      return SavedForm::Utf8;
    case pc::SaveForm::Cp437:
      return SavedForm::Cp437;
    case pc::SaveForm::Auto:
      break;
  }
  return pc::locale_is_utf8() ? SavedForm::Utf8 : SavedForm::Cp437;
}

const char* SavedFormName(SavedForm form) { return form == SavedForm::Utf8 ? "UTF-8" : "CP437"; }

bool WriteWholeIssue(int fd, int& error) {
  OutputFile f;
  f.Fd = fd;
  f.Kind = OutputKind::Device;
  f.Form = CurrentSavedForm();
  ShortString margin;
  AppendRepeated(margin, ' ', LeftMargin());
  uint32_t lines;
  if (WriteSavedText(f, margin, 1, LineCountN(), false, lines) == WriteEnd::Done) Flush(f);
  error = f.Error;
  return !f.Failed;
}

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
  if (Keyboard->LineCut) {  // what was typed is not all there: no file under a shortened name
    ShowErrorAndWaitEsc(Str("File name longer than 255 characters"));
    DrawBars();
    return;
  }
  char path[PATH_MAX];
  bool spelt = HostFileName(Convert<255>(Saving->OutputFileName), path, sizeof path);
  if (spelt && ExistsToOverwrite(path) && !ConfirmOverwrite()) return;

  OutputFile f;
  f.Form = CurrentSavedForm();
  if (!spelt || !CreateOutput(path, f)) {
    ShortString message = Str("Cannot create ");
    AppendString(message, Saving->OutputFileName);
    ShowErrorAndWaitEsc(message);
    DrawBars();
    return;
  }
  // The name as typed: Linux tells upper and lower case apart.
  ShortString sending = Str(" . . . sending text to ");
  AppendString(sending, Saving->OutputFileName);
  Append(sending, ' ');
  PutText(1, Viewer->ScreenRows, Viewer->PromptAttr, sending);

  UnfinishedWhileWriting unfinished(f);
  uint32_t lines;
  switch (WriteSavedText(f, Convert<255>(Viewer->MarginString), Finder->RangeFirst, Finder->RangeLast, true, lines)) {
    case WriteEnd::Cancelled:
      Abandon(f);
      unfinished.Done();
      DrawBars();
      RedrawPage();
      return;
    case WriteEnd::Failed:
      GiveUp(f);
      unfinished.Done();
      ShowWriteError();
      return;
    case WriteEnd::Done:
      break;
  }
  bool finished = Finish(f);
  unfinished.Done();
  if (!finished) {
    ShowWriteError();
    return;
  }
  // Where the disk does not stay (the web page), the file goes to the reader
  // under the name typed, its last part.
  ShortString typed = Convert<255>(Saving->OutputFileName);
  int start = 0;
  for (int i = 0; i < typed.Length; ++i)
    if (typed[i] == '/' || typed[i] == '\\' || typed[i] == ':') start = i + 1;
  char shown[PATH_MAX];
  HostFileName(Mid(typed, start + 1, typed.Length - start), shown, sizeof shown);
  pc::offer_file(path, shown);
  DrawBars();
  ShowSaved(lines, f.Form);
}
