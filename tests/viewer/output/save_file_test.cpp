#include "viewer/output/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/host_link.h"
#include "pc/text/cp437.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/output/output_fixture.h"
#include "viewer/core/bars.h"
#include "viewer/core/main_loop.h"
#include "viewer/output/output_scope.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"

namespace {

using core_test::IssueText;
using output_test::BottomRow;
using output_test::FileExists;
using output_test::OutputMachine;
using output_test::Padded;
using output_test::ReadFile;
using output_test::TempDir;
using output_test::WithPrinter;

std::string ExpectedPath(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/expected/" + name;
}

// Everything the saved layout has to handle, in one issue.
IssueText FixtureIssue() {
  IssueText t;
  t.Header = ".title Save fixture\n.margin 4\n.output both\n";
  t.Line("Plain text");
  t.Line("");
  t.Line("A \\1bold\\0, \\2second\\0 and \\3third\\0 word");
  t.Line("Tab\\there, form\\ffeed, page\\pmark");
  t.Line("-C-Only on the screen");
  t.Line("[X:PLASMA]The plasma demo");
  t.Line("┌──┐ box │ é");
  t.Line(".runs ═ 10 - 3");
  t.Line("\\x10raw codes\\x11 and \\x05five");
  t.Line("Last line");
  return t;
}

void Save(OutputMachine& m, const char* scope, const std::string& name, const char* more = "") {
  m.Keys(scope);
  m.Type(name);
  m.Keys(std::string("Enter ") + more);
  SaveToFile();
}

// Both forms of the same content: CP437 with CR LF, and UTF-8 with LF (the
// UTF-8 fixture is the CP437 one through iconv, with the CRs taken out).
TEST(SaveToFile, WritesTheSavedLayout) {
  struct Case {
    pc::SaveForm form;
    const char* fixture;
  } cases[] = {{pc::SaveForm::Cp437, "saved_whole.txt"}, {pc::SaveForm::Utf8, "saved_whole_utf8.txt"}};
  for (const Case& c : cases) {
    OutputMachine m(FixtureIssue().Source(), WithPrinter("/dev/null", c.form));
    TempDir dir;
    std::string out = dir.File("whole.txt");
    Save(m, "W", out);
    EXPECT_EQ(ReadFile(out), ReadFile(ExpectedPath(c.fixture))) << c.fixture;
  }
}

// Control codes have glyphs on the screen, and the UTF-8 form writes those
// glyphs; only the line end is a real LF.
TEST(SaveToFile, Utf8WritesTheGlyphsOfControlCodes) {
  IssueText issue;
  issue.Header = ".title Glyphs\n.margin 1\n";
  issue.Line("a\\x01\\x07\\x0A\\x1Bz\\x7F\\xFF|");
  OutputMachine m(issue.Source(), WithPrinter("/dev/null", pc::SaveForm::Utf8));
  TempDir dir;
  Save(m, "W", dir.File("g.txt"));
  EXPECT_EQ(ReadFile(dir.File("g.txt")), "\n\n a\u263A\u2022\u25D9\u2190z\u2302\u00A0|\n");
}

// Code points back to bytes, through the table the terminal uses; the line
// ends become CR LF again. Fails on anything that is not a glyph of the table.
std::string Cp437FromUtf8(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t u = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) u = (u << 6) | (text[i + k] & 0x3F);
    i += static_cast<size_t>(length);
    if (u == '\n') {
      bytes += "\r\n";
      continue;
    }
    uint8_t code = 0;
    EXPECT_TRUE(pc::unicode_to_cp437(u, code)) << "U+" << std::hex << u;
    bytes += static_cast<char>(code);
  }
  return bytes;
}

// Every character a saved line can hold (all but 00h and the line end 0Dh:
// the attribute codes, tab, form feed and "~" are taken by the layout, the
// rest are themselves), saved as UTF-8 and read back, is the CP437 save.
TEST(SaveToFile, EveryGlyphSurvivesTheUtf8Form) {
  IssueText issue;
  issue.Header = ".title Every glyph\n.margin 2\n";
  for (int first = 1; first < 256; first += 32) {
    std::string line;
    for (int c = first; c < first + 32 && c < 256; ++c) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      if (c != 0x0D) line += hex;
    }
    issue.Line(line);
  }
  std::string saved[2];
  pc::SaveForm forms[2] = {pc::SaveForm::Cp437, pc::SaveForm::Utf8};
  for (int i = 0; i < 2; ++i) {
    OutputMachine m(issue.Source(), WithPrinter("/dev/null", forms[i]));
    TempDir dir;
    Save(m, "W", dir.File("all.txt"));
    saved[i] = ReadFile(dir.File("all.txt"));
  }
  EXPECT_EQ(Cp437FromUtf8(saved[1]), saved[0]);
  // Each byte the layout keeps is really in the file.
  for (int c = 1; c < 256; ++c) {
    bool taken = c == 3 || c == 4 || c == 5 || c == 6 || c == 9 || c == 0x0C || c == 0x0D || c == 0x10 ||
                 c == 0x11 || c == 0x7E;
    if (!taken) {
      EXPECT_NE(saved[0].find(static_cast<char>(c)), std::string::npos) << c;
    }
  }
}

// The table itself, all 256 codes: each glyph's UTF-8 text is its code
// point, and unicode_to_cp437 gives the byte back. The one code that does
// not come back is 00h, shown (and saved) as a blank: it returns as 20h.
TEST(SavedGlyphs, EveryCodeComesBackButNul) {
  for (int c = 0; c < 256; ++c) {
    uint8_t code = static_cast<uint8_t>(c);
    std::string text = pc::cp437_utf8(code);
    EXPECT_EQ(Cp437FromUtf8(text), std::string(1, static_cast<char>(c == 0 ? 0x20 : c))) << c;
    uint8_t back = 0;
    ASSERT_TRUE(pc::unicode_to_cp437(pc::cp437_to_unicode(code), back)) << c;
    EXPECT_EQ(back, c == 0 ? 0x20 : c) << c;
  }
}

// VELLUM_SAVE chooses; `auto` follows the character set of the locale.
TEST(SavedForm, FollowsTheLocaleUnlessSet) {
  struct Case {
    pc::SaveForm setting;
    const char* locale;
    SavedForm form;
  } cases[] = {
      {pc::SaveForm::Auto, "C.UTF-8", SavedForm::Utf8},   {pc::SaveForm::Auto, "C", SavedForm::Cp437},
      {pc::SaveForm::Auto, "POSIX", SavedForm::Cp437},    {pc::SaveForm::Auto, "xx_NOWHERE.UTF-8", SavedForm::Cp437},
      {pc::SaveForm::Utf8, "C", SavedForm::Utf8},         {pc::SaveForm::Cp437, "C.UTF-8", SavedForm::Cp437},
  };
  const char* old = std::getenv("LC_ALL");
  std::string saved = old ? old : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    pc::Settings settings;
    settings.save = c.setting;
    pc::MachineGuard guard(settings);
    EXPECT_EQ(CurrentSavedForm(), c.form) << c.locale;
  }
  if (old) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
}

// The next key as the main loop takes it.
void NextKey() {
  uint8_t key = WaitKey();
  HandleKey(key, Keyboard->KeyWasExtended);
}

// After a save the bottom row says what went where, in the status bar's
// colours, through the rest of the key T; the next key brings the status bar
// back. A name too long for the row keeps its end.
TEST(SaveToFile, SaysWhatWentWhereUntilTheNextKey) {
  IssueText issue;
  issue.Numbered(30).Line("-C-not saved");
  const std::string longName = "a-name-longer-than-the-row-has-room-for-0123456789abcdefghij.txt";
  struct Case {
    pc::SaveForm form;
    std::string name, shown;
  } cases[] = {
      {pc::SaveForm::Utf8, "n.txt", "n.txt"},
      {pc::SaveForm::Cp437, "n.txt", "n.txt"},
      {pc::SaveForm::Utf8, longName, "...the-row-has-room-for-0123456789abcdefghij.txt"},
      {pc::SaveForm::Cp437, longName, "...-row-has-room-for-0123456789abcdefghij.txt"},
  };
  for (const Case& c : cases) {
    OutputMachine m(issue.Source(), WithPrinter("/dev/null", c.form));
    TempDir dir;
    test_support::InDirectory in(dir.path);  // the name as typed, wherever the folder is
    std::string statusBar = BottomRow();
    m.Keys("T W");
    m.Type(c.name);
    m.Keys("Enter +10 Down");  // (keys typed during the save are dropped)
    NextKey();
    std::string said = c.form == pc::SaveForm::Utf8 ? " (UTF-8, LF) " : " (CP437, CR LF) ";
    EXPECT_EQ(BottomRow(), Padded(" Saved 30 lines to " + c.shown + said));
    EXPECT_NE(test_support::read_file(dir.File(c.name)).find("Line 30"), std::string::npos);
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(core_test::AttrAt(column, Viewer->ScreenRows), Viewer->StatusAttr);
    NextKey();  // Down: the page moves and the status bar is back, with the new position
    EXPECT_EQ(BottomRow().substr(13), statusBar.substr(13));
    EXPECT_EQ(BottomRow().substr(0, 13), " L:   24  77%");
  }
}

// Standard output of `vellum > FILE`: exactly what T writes for the whole
// issue; a write that fails says why.
TEST(WriteWholeIssue, IsTheSavedWholeIssue) {
  OutputMachine m(FixtureIssue().Source(), WithPrinter("/dev/null", pc::SaveForm::Utf8));
  TempDir dir;
  std::string out = dir.File("stdout.txt");
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  int error = -1;
  EXPECT_TRUE(WriteWholeIssue(fd, error));
  close(fd);
  EXPECT_EQ(ReadFile(out), ReadFile(ExpectedPath("saved_whole_utf8.txt")));

  fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(WriteWholeIssue(fd, error));
  EXPECT_EQ(error, ENOSPC);
  close(fd);
}

TEST(SaveToFile, ScopesAndTheNameOfferedAgain) {
  IssueText issue;
  issue.Header = ".title Scopes\n.margin 0\n";
  issue.Line("intro").Section("A").Numbered(3, "a").Section("B").Numbered(40, "b");
  OutputMachine m(issue.Source());
  TempDir dir;
  std::string out = dir.File("s.txt");
  Viewer->CurrentLine = 6, Viewer->TopOffset = 5;  // in section B
  Save(m, "Enter", out);  // Enter: the section
  std::string expected = "\r\n\r\n";
  for (int i = 1; i <= 40; ++i) expected += "b " + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadFile(out), expected);

  // The screen on the last page, cut at LineCount; the name is offered
  // again, so Enter alone takes it (and the overwrite question's Enter).
  Viewer->TopOffset = 40, Viewer->CurrentLine = 41;  // lines 41..63 cut to 44
  m.Keys("C Enter Enter");
  SaveToFile();
  EXPECT_EQ(ReadFile(out), "\r\n\r\nb 37\r\nb 38\r\nb 39\r\nb 40\r\n");
}

TEST(SaveToFile, WithoutSectionsTheSectionIsTheWholeIssue) {
  OutputMachine m(IssueText().Numbered(3).Source());
  TempDir dir;
  std::string out = dir.File("n.txt");
  Save(m, "S", out);
  EXPECT_EQ(ReadFile(out), "\r\n\r\n        Line 1\r\n        Line 2\r\n        Line 3\r\n");
}

TEST(SaveToFile, OverwriteQuestion) {
  struct Case {
    const char* answer;
    bool overwritten;
  } cases[] = {{"N", false}, {"Esc", false}, {"x Enter", true}, {"y", true}};
  for (const Case& c : cases) {
    OutputMachine m(IssueText().Line("new text").Source());
    TempDir dir;
    std::string out = dir.File("old.txt");
    std::ofstream(out) << "old text";
    Save(m, "W", out, c.answer);
    EXPECT_TRUE(m.host->Showed(" File already exists, Overwrite? (Y/N) Y ")) << c.answer;
    EXPECT_EQ(ReadFile(out), c.overwritten ? "\r\n\r\n        new text\r\n" : "old text") << c.answer;
  }
}

// Esc while writing: a new file goes again; a file that was there is kept
// as it was, and no temporary file is left beside it.
TEST(SaveToFile, EscWhileWritingLosesNothing) {
  IssueText issue;
  issue.Numbered(3000);
  for (bool existed : {false, true}) {
    OutputMachine m(issue.Source());
    TempDir dir;
    std::string out = dir.File("big.txt");
    if (existed) std::ofstream(out) << "precious";
    Save(m, "W", out, existed ? "Y Esc" : "Esc");
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
    if (existed) EXPECT_EQ(ReadFile(out), "precious");
    else EXPECT_FALSE(FileExists(out));
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir.path + "' | grep -v '^big.txt$')\"").c_str()), 0)
        << "something left beside the file";
  }
}

// Saving over a file keeps its mode and, where allowed, its owner.
TEST(SaveToFile, ReplacementKeepsOwnerAndMode) {
  OutputMachine m(IssueText().Line("new text").Source());
  TempDir dir;
  std::string out = dir.File("kept.txt");
  std::ofstream(out) << "old text";
  chmod(out.c_str(), 0640);
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(out.c_str(), 4321, 4322), 0);
  }
  Save(m, "W", out, "Y");
  struct stat st;
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(ReadFile(out), "\r\n\r\n        new text\r\n");
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

TEST(SaveToFile, WriteAndCreateErrors) {
  IssueText issue;
  issue.Numbered(300);
  {
    OutputMachine m(issue.Source());
    Save(m, "W", "/dev/full", "Y +10 Esc");  // the Esc comes after the writing
    EXPECT_TRUE(m.host->Showed("  File write error.  Press Esc.  "));
  }
  {
    OutputMachine m(issue.Source());
    Save(m, "W", "/nonexistent-dir/x.txt", "Esc");
    EXPECT_TRUE(m.host->Showed("  Cannot create /nonexistent-dir/x.txt.  Press Esc.  "));
  }
  {
    OutputMachine m(issue.Source());  // nothing can be created here, not even by root
    Save(m, "W", "/proc/vellum-save.txt", "Esc");
    EXPECT_TRUE(m.host->Showed("  Cannot create /proc/vellum-save.txt.  Press Esc.  "));
  }
  if (geteuid() != 0) {  // root writes into read-only directories
    OutputMachine m(issue.Source());
    TempDir dir;
    chmod(dir.path.c_str(), 0500);
    Save(m, "W", dir.File("x.txt"), "Esc");
    EXPECT_TRUE(m.host->Showed("Cannot create "));
    chmod(dir.path.c_str(), 0700);
  }
}

// Only a regular file with no other hard link, whose owner the saver can
// keep, is replaced by renaming a new one over it.
TEST(SaveToFile, RenameOnlyWhereTheFileStaysTheSame) {
  struct Case {
    mode_t type;
    nlink_t links;
    uid_t owner, saver;
    bool rename;
  } cases[] = {
      {S_IFREG, 1, 1000, 1000, true},  {S_IFREG, 2, 1000, 1000, false}, {S_IFREG, 1, 1001, 1000, false},
      {S_IFREG, 1, 1001, 0, true},     {S_IFIFO, 1, 1000, 1000, false}, {S_IFCHR, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    struct stat st = {};
    st.st_mode = c.type | 0644;
    st.st_nlink = c.links;
    st.st_uid = c.owner;
    EXPECT_EQ(RenameKeepsTheFile(st, c.saver), c.rename) << c.links << " " << c.owner << " " << c.saver;
  }
}

// A file with another hard link is written in place: both names show the
// new text, and it is still one file.
TEST(SaveToFile, AFileWithOtherLinksIsWrittenInPlace) {
  OutputMachine m(IssueText().Line("new text").Source());
  TempDir dir;
  std::string out = dir.File("linked.txt"), other = dir.File("other-name.txt");
  std::ofstream(out) << "old text";
  ASSERT_EQ(link(out.c_str(), other.c_str()), 0);
  Save(m, "W", out, "Y");
  EXPECT_EQ(ReadFile(out), "\r\n\r\n        new text\r\n");
  EXPECT_EQ(ReadFile(other), ReadFile(out));
  struct stat a, b;
  ASSERT_EQ(stat(out.c_str(), &a), 0);
  ASSERT_EQ(stat(other.c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
}

// A pipe that stops taking bytes: Esc ends the save, and without a key the
// save gives up as a write error after ten seconds without progress. The
// pipe is never removed.
TEST(SaveToFile, APipeThatStopsTakingBytes) {
  IssueText issue;
  issue.Numbered(3000);
  // The Esc comes at 3 s, during the stall, or at 12 s, for the error.
  for (const char* keys : {"Y +3000 Esc", "Y +12000 Esc"}) {
    OutputMachine m(issue.Source());
    TempDir dir;
    std::string fifo = dir.File("stalled");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // there, but never reads
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    uint64_t start = pc::now_ms();
    bool esc = std::string(keys).find("+3000") != std::string::npos;
    Save(m, "W", fifo, keys);
    uint64_t took = pc::now_ms() - start;
    if (esc) {
      EXPECT_FALSE(m.host->Showed("File write error")) << keys;
      EXPECT_LT(took, 4500u) << "Esc must end a stalled save within a second";
    } else {
      EXPECT_TRUE(m.host->Showed("  File write error.  Press Esc.  "));
      EXPECT_GE(took, 10000u);
    }
    struct stat st;
    EXPECT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced or removed";
    close(reader);
  }
}

// The name as typed, in the progress line too (Linux tells the cases apart),
// and a folder is no file to overwrite: it cannot be created, said at once.
TEST(SaveToFile, TheNameAsTypedAndAFolderIsNoFile) {
  IssueText issue;
  issue.Numbered(300);
  TempDir dir;
  test_support::InDirectory in(dir.path);
  {
    OutputMachine m(issue.Source());
    Save(m, "W", "MixedCase.txt");
    EXPECT_TRUE(m.host->Showed(" . . . sending text to MixedCase.txt "));
    EXPECT_TRUE(FileExists(dir.File("MixedCase.txt")));
  }
  {
    ASSERT_EQ(mkdir(dir.File("Folder").c_str(), 0700), 0);
    OutputMachine m(issue.Source());
    Save(m, "W", "Folder", "Esc");
    EXPECT_FALSE(m.host->Showed("Overwrite?"));
    EXPECT_TRUE(m.host->Showed("  Cannot create Folder.  Press Esc.  "));
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
  }
}

// A name typed in UTF-8 (its characters come as their CP437 codes) goes to
// the file system in the locale's encoding: as typed in a UTF-8 locale,
// the PC's bytes where the locale has no spelling for them.
TEST(SaveToFile, ANameIsSpeltInTheLocalesEncoding) {
  struct Case {
    const char* locale;
    std::string onDisk;
  } cases[] = {
      {"C.UTF-8", "caf\xC3\xA9\xE2\x99\xAA.txt"},  // é and the note of 0Dh
      {"C", "caf\x82\x0D.txt"},
  };
  const char* old = std::getenv("LC_ALL");
  std::string saved = old ? old : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    OutputMachine m(IssueText().Line("text").Source());
    TempDir dir;
    test_support::InDirectory in(dir.path);
    m.Keys("W c a f");
    m.host->add_key(pc::PcKey{0x82, 0});
    m.host->add_key(pc::PcKey{0x0D, 0});
    m.Keys(". t x t Enter");
    SaveToFile();
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u) << c.locale;
    EXPECT_TRUE(FileExists(dir.File(c.onDisk))) << c.locale;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saving->OutputFileName.Chars), Saving->OutputFileName.Length),
              "caf\x82\x0D.txt")
        << "offered again as typed";
  }
  if (old) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
}

// A name of more than 255 characters does not fit: the bell rings at each
// character that does not, and the save is refused rather than made under
// the name's first 255 characters.
TEST(SaveToFile, ANameTooLongIsRefusedNotShortened) {
  OutputMachine m(IssueText().Line("text").Source());
  TempDir dir;
  test_support::InDirectory in(dir.path);
  const std::string name(260, 'n');
  Save(m, "W", name, "Esc");
  EXPECT_TRUE(m.host->Showed("  File name longer than 255 characters.  Press Esc.  "));
  EXPECT_EQ(pc::headless_host()->beeps(), 5);
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
  EXPECT_FALSE(FileExists(dir.File(name.substr(0, 255))));
}

// Ctrl-C while a save is being written ends the viewer with 130 and leaves
// what Esc would: no new file, the old one as it was, nothing beside it.
TEST(SaveToFileDeathTest, CtrlCWhileWritingLeavesNoHalfMadeFile) {
  IssueText issue;
  issue.Numbered(3000);
  for (bool existed : {false, true}) {
    TempDir dir;
    std::string out = dir.File("big.txt");
    if (existed) std::ofstream(out) << "precious";
    EXPECT_EXIT(
        {
          OutputMachine m(issue.Source());
          Save(m, "W", out, existed ? "Y C-c" : "C-c");
          std::exit(7);
        },
        ::testing::ExitedWithCode(130), "");
    if (existed) EXPECT_EQ(ReadFile(out), "precious");
    else EXPECT_FALSE(FileExists(out));
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir.path + "' | grep -v '^big.txt$')\"").c_str()), 0)
        << "something left beside the file";
  }
}

TEST(OutputScope, EscKeepsTheRange) {
  OutputMachine m(IssueText().Numbered(100).Source());
  Finder->RangeFirst = 7, Finder->RangeLast = 9;
  m.Keys("q F10 Esc");
  ChooseOutputScope();
  EXPECT_TRUE(PromptCancelled());
  EXPECT_EQ(Finder->RangeFirst, 7);
  EXPECT_EQ(Finder->RangeLast, 9);
  EXPECT_TRUE(m.host->Showed(" <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S "));
}

}  // namespace
