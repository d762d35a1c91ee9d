/*
 * Writes a small working issue into a new or empty folder, for a user to change and build. The
 * texts are kept here as templates with two markers, @TITLE@ and @FILE@, which are filled in from
 * the folder's name just before each file is written. The folder is prepared first, because
 * finding its name may need it to exist. If a file cannot be written, the files finished before it
 * are removed again, and so is the folder if it was made here.
 */
#include "tools/issue-builder/starter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/utf8_text.h"
#include "viewer/core/issue_data.h"

namespace builder {

namespace {

// The names after .include must match those in kStarterFiles, or the new issue would refer to
// articles that are not there.
constexpr const char* kIssueText = R"(# @TITLE@: the header, the section menu, the info window (the I key),
# then the articles in reading order, one file each.  The source format
# is described in issue-format.md, which comes with vellum-build.
.title @TITLE@
.margin 8
.colours 0
.output both
#
.menu-header @TITLE@
.menu-header A new issue
#
.info @TITLE@
.info
.info Written with vellum-build.
.info Press any key to return to the text.
#
.include welcome.txt
.include writing.txt
.include programs.txt
)";

constexpr const char* kWelcomeText = R"(# The first article.  A .section line starts an article and names it in
# the section menu; every line after it is a line of the issue.
.section Welcome
\1WELCOME\0

This is your issue.  Each article is a file of its own beside the
issue's source; the source pulls them in with .include, in the order
of the menu.  Change anything and build it again, or keep it open as
you write:

    vellum-build --watch @FILE@

and every save is on the screen at once, at the line you were reading.

)";

// These are raw strings, so \1 and \0 reach the file as a backslash and a digit, which is the
// source format's way to mark a highlight, and are not C++ escapes.
constexpr const char* kWritingText = R"(.section Writing text
\1WRITING TEXT\0

Text is written as it should be shown, eight columns in from the left
edge (the .margin).  A word can stand out in three ways: \1the first
highlight\0, \2the second\0 and \3the third\0, each ended by \\0.  A
highlight also ends with its line.

Box drawing and rules are written as the characters they look like:
────────────────────────────────────────────────────────────────
-C-A line that starts with -C- is shown on the screen only: saving and
-C-printing leave it out, so it can talk about keys.

)";

// The listing named here is written beside the articles as hello.c, so a change of name has to be
// made in kStarterFiles too.
constexpr const char* kProgramsText = R"(.section Programs and listings
\1PROGRAMS AND LISTINGS\0

A listing is taken from its file as it stands, so the text always
shows the code as it is:

.include-listing hello.c

A line that starts with a program link runs the program when the
reader presses X on its screen:

[X:PLASMA]\1Press X\0 to grow a plasma cloud with \3PLASMA\0.
)";

constexpr const char* kListingText = R"(/* hello.c: one white pixel in the middle of mode 13h */
#include <conio.h>
#include <dos.h>

int main(void)
{
    unsigned char far *screen = (unsigned char far *)0xA0000000L;
    union REGS r;

    r.x.ax = 0x0013;                /* 320 x 200, 256 colours */
    int86(0x10, &r, &r);
    screen[100 * 320 + 160] = 15;   /* one byte is one pixel */
    getch();
    r.x.ax = 0x0003;                /* back to text */
    int86(0x10, &r, &r);
    return 0;
}
)";

struct StarterFile {
  const char* name;  // null: the issue's own source, <name>.issue
  const char* text;
};

constexpr StarterFile kStarterFiles[] = {
    {nullptr, kIssueText},          {"welcome.txt", kWelcomeText}, {"writing.txt", kWritingText},
    {"programs.txt", kProgramsText}, {"hello.c", kListingText},
};

// The search goes on behind the inserted text, so a replacement that contains the marker is not
// replaced again. A folder called "@TITLE@" would otherwise keep this loop going for ever.
std::string Replaced(std::string text, const std::string& marker, const std::string& with) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
    text.replace(at, marker.size(), with);
  return text;
}

// The folder's own name: the last part of the path, or of its real path
// for "." and the like.
std::string FolderName(const std::string& directory) {
  // Slashes at the end are dropped so that "work/demo/" gives "demo". The root keeps its one
  // slash, has no last part even as a real path, and so falls back to "issue".
  std::string path = directory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (last.empty() || last == "." || last == "..") {
    // This works for "." and ".." because WriteStarter calls PrepareFolder first, so the folder
    // exists by now.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) {
      std::string real = resolved;
      last = real.substr(real.rfind('/') + 1);
    }
  }
  return last.empty() || last == "." || last == ".." ? "issue" : last;
}

// The folder's name as a title, when it is plain text that fits; else a
// title of our own.
std::string TitleFor(const std::string& name) {
  std::vector<uint8_t> cp437;
  std::string error;
  // The length is measured in code page 437 bytes, as the title is stored, not in UTF-8. A name
  // with a control character, or one that does not convert, gives the stock title, but the source
  // file is still called after the folder.
  bool plain = PlainTextToCp437(name, cp437, error) && cp437.size() <= static_cast<size_t>(kTitleCapacity);
  for (uint8_t b : cp437) plain = plain && b >= 0x20 && b != 0x7F;
  return plain && !cp437.empty() ? name : "A new issue";
}

// An empty folder, or none at all (made then); false with the reason.
bool PrepareFolder(const std::string& directory, bool& made, std::string& error) {
  // `made` tells WriteStarter whether it may remove the folder again after a failure. A folder
  // that was there before is kept.
  made = false;
  struct stat st;
  if (::stat(directory.c_str(), &st) != 0) {
    // Only the last part of the path is made, so a missing parent is an error. The message below
    // gives the reason of whichever call failed last, stat or mkdir.
    if (errno == ENOENT && ::mkdir(directory.c_str(), 0777) == 0) {
      made = true;
      return true;
    }
    error = directory + ": cannot make the folder: " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = directory + " is there and is not a folder; give --new a new folder to write the issue into";
    return false;
  }
  DIR* folder = ::opendir(directory.c_str());
  if (!folder) {
    error = directory + ": cannot read the folder: " + std::strerror(errno);
    return false;
  }
  // The entries "." and ".." do not count. Anything else does, hidden files included.
  bool empty = true;
  while (dirent* entry = ::readdir(folder))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  ::closedir(folder);
  if (!empty) {
    error = directory + " is not empty; give --new a new or empty folder, so that nothing in it is overwritten";
    return false;
  }
  return true;
}

}  // namespace

bool WriteStarter(const std::string& directory, std::string& sourcePath, std::string& error) {
  bool made;
  if (!PrepareFolder(directory, made, error)) return false;
  std::string name = FolderName(directory);
  std::string title = TitleFor(name);
  // Looking at the last character needs a path that is not empty. An empty one has already failed
  // in PrepareFolder, as no folder can be made from it.
  std::string base = directory.back() == '/' ? directory : directory + "/";
  sourcePath = base + name + ".issue";
  std::vector<std::string> written;
  for (const StarterFile& file : kStarterFiles) {
    std::string path = file.name ? base + file.name : sourcePath;
    // The title goes in first and @FILE@ second. For a folder "demo" the two become "demo" and
    // "demo.issue".
    std::string text = Replaced(Replaced(file.text, "@TITLE@", title), "@FILE@", name + ".issue");
    if (!WriteOutputFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0644, error)) {
      // Only files whose writing succeeded are listed in `written`, so nothing else is removed.
      // The folder goes last because rmdir takes only an empty one.
      for (const std::string& done : written) ::unlink(done.c_str());
      if (made) ::rmdir(directory.c_str());
      return false;
    }
    written.push_back(path);
  }
  return true;
}

}  // namespace builder
