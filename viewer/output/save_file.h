// Saving part of the issue to a text file: two empty lines, then each line of
// the chosen range with the left margin, highlights as "<" and ">". The
// characters and line ends are those of the saved form: CP437 with CR LF, as
// the PC wrote them, or UTF-8 with LF, the glyphs through the table the
// terminal shows them with. A save that does not finish never takes the
// place of the file that was there: the text goes to a temporary file beside
// it, renamed over on success.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int OutputNameCapacity = 255;
constexpr int SaveBufferBytes = 1024;

struct SaveState {
  FixedString<OutputNameCapacity> OutputFileName;  // offered again next time
  uint8_t Buffer[SaveBufferBytes];                  // the output file's buffer
};

extern SaveState* Saving;

void SaveFileStartUp();

// The key T. A finished save says on the bottom row how many lines went to
// which file, until the next key.
void SaveToFile();

enum class SavedForm : uint8_t { Cp437, Utf8 };

// The form of saved text: VELLUM_SAVE, and for `auto` the character set of
// the locale (LC_ALL, LC_CTYPE, LANG): UTF-8 in a UTF-8 locale, else CP437.
SavedForm CurrentSavedForm();
// "UTF-8" or "CP437", for messages.
const char* SavedFormName(SavedForm form);

// The whole issue as T saves it, in the current form, written to an open
// descriptor (standard output when the issue goes to a pipe or a file).
// False when a write failed, with its errno in `error`.
bool WriteWholeIssue(int fd, int& error);

// Whether a file that is there can be replaced by a new one renamed over it
// and stay the same file in all but its text: a regular file with no other
// hard link, whose owner the saver can give the new one.
bool RenameKeepsTheFile(const struct stat& old, uid_t saver);
