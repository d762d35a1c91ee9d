#include "viewer/core/main_loop.h"

#include <span>

#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/host_link.h"
#include "pc/mouse/mouse.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/help_window.h"
#include "viewer/core/info_window.h"
#include "viewer/core/issue_feed.h"
#include "viewer/core/page_display.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/section_menu.h"
#include "viewer/core/video_setup.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/launch/launch_list.h"
#include "viewer/output/printing.h"
#include "viewer/output/save_file.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kScanF10 = 0x44;
constexpr uint8_t kScanAltC = 0x2E;
constexpr uint8_t kKeyTab = 0x09;
constexpr uint8_t kMarkOnColour = 0x30;
constexpr uint8_t kMarkOnMono = 0x70;
constexpr uint8_t kPromptOnMono = 0x0F;
constexpr uint8_t kQuitPromptAttr = 0x07;
const char* const kQuitPrompt = "  Quit? (Y/N) Y  ";
constexpr uint8_t kQuitAnswerBack = 3;  // from the end of the prompt back onto its "Y"
constexpr int kWheelLines = 3;          // lines one notch of the mouse wheel scrolls

uint8_t UpperCase(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key; }

bool MenuAvailable() { return MenuEntryCount() >= 2; }

void AltC() {
  if (!IsColourScreen()) return;
  AdvanceColourScheme();
  DrawBars();
  RedrawPage();
}

void MenuKey() {
  if (MenuAvailable()) SectionMenu();
}

void FindKey() { Search(false); }

void RepeatKey() {
  if (Finder->SearchText.Length > 0) Search(true);
}

void PrintKey() {
  if (OutputOptions() & kOfferPrinting) PrintRange();
}

void SaveKey() {
  if (OutputOptions() & kOfferSaving) SaveToFile();
}

void EscKey() {
  if (MenuAvailable()) SectionMenu();
  else QuitPrompt();
}

// The page under the mouse: the wheel scrolls; a click does nothing here.
void MouseKey() {
  if (!Keyboard->MouseEventRead) return;
  void (*step)() = nullptr;
  if (Keyboard->Mouse.kind == pc::MouseKind::WheelUp) step = LineUp;
  if (Keyboard->Mouse.kind == pc::MouseKind::WheelDown) step = LineDown;
  if (step)
    for (int i = 0; i < kWheelLines; ++i) step();
}

// Ctrl-L: the terminal (or window) is sent everything again.
void RedrawKey() { pc::repaint_display(); }

struct KeyAction {
  uint8_t Code;
  void (*Action)();
};

// Extended keys, by their scan code after upper-casing: Ctrl-Left (73h)
// arrives as 53h like Del, Ctrl-Right (74h) as 54h like Shift-F1, Ctrl-PgDn
// (76h) as 56h like Shift-F3.
const KeyAction kExtendedKeys[] = {
    {0x48, LineUp},     {0x50, LineDown},   {0x4B, ColumnLeft}, {0x4D, ColumnRight},
    {0x54, EightRight}, {0x0F, EightLeft},  {0x53, EightLeft},  {0x51, PageDown},
    {0x49, PageUp},     {0x47, GoToStart},  {0x84, GoToStart},  {0x4F, GoToEnd},
    {0x56, GoToEnd},    {kScanAltC, AltC},
    // The help, and the mouse's marker key, on codes the rows above leave free.
    {ScanF1, ShowHelp}, {ScanMouse, MouseKey},
};

// Ordinary keys after upper-casing. Q is handled by the loop itself.
const KeyAction kOrdinaryKeys[] = {
    {' ', LineDown}, {kKeyTab, EightRight}, {'F', FindKey},     {'R', RepeatKey}, {'I', ShowInfo},
    {'M', MenuKey},  {'P', PrintKey},       {'T', SaveKey},     {'X', ChooseProgram}, {KeyEsc, EscKey},
    // The keys of less and vi, the help, and Ctrl-L of terminal programs,
    // on keys the rows above leave free. (Ctrl-C and Ctrl-Z never come
    // here: they act as the terminal's signals in every state, pc/exit_chain.h.)
    {'/', FindKey},  {'N', RepeatKey},      {'J', LineDown},    {'K', LineUp},    {'B', PageUp},
    {'?', ShowHelp}, {'H', ShowHelp},       {KeyCtrlL, RedrawKey},
};

void Dispatch(uint8_t key, bool extended) {
  for (const KeyAction& a : extended ? std::span<const KeyAction>(kExtendedKeys) : std::span<const KeyAction>(kOrdinaryKeys)) {
    if (a.Code == key) {
      a.Action();
      return;
    }
  }
}

}  // namespace

void ShowQuitPrompt() {
  ClearPromptRow(kQuitPromptAttr);
  CursorTo(1, Viewer->ScreenRows);
  pc::crt::set_text_attr(kQuitPromptAttr);
  WriteAtCursor(Str(kQuitPrompt));
  CursorTo(static_cast<uint8_t>(CursorCol() - kQuitAnswerBack), CursorRow());
  CursorNormal();
}

void QuitPrompt() {
  ShowQuitPrompt();
  for (;;) {
    uint8_t key = UpperCase(WaitKey());
    if (key == KeyEnter || key == 'Y') {
      RestoreDosScreen();
      pc::terminate(0);
    }
    if (key == KeyEsc || key == 'N') break;
  }
  CursorHidden();
  DrawBars();
}

bool HandleKey(uint8_t key, bool extended) {
  key = UpperCase(key);
  if (extended && key == kScanF10) {
    key = 'M';
    extended = false;
  } else if (Finder->RepeatOnEnter) {
    // A plain Enter right after a search repeats it; any other key ends that.
    if (!extended && key == KeyEnter) key = 'R';
    else Finder->RepeatOnEnter = false;
  }
  Viewer->Key = key;
  Viewer->KeyExtended = extended;
  bool quit = !extended && key == 'Q';
  if (!quit) Dispatch(key, extended);
  ShowPosition();
  return !quit;
}

void StartUp() {
  Viewer->StartupAttr = pc::crt::text_attr();
  SetupVideo();
  // Ctrl-C, in any state, and SIGINT: the DOS screen back, status 130.
  pc::set_interrupt_handler(QuitAtOnce);
  pc::want_mouse(true);  // the wheel and clicks, where the settings allow them
  Finder->LocalSearch = false;
  ApplyColourArgument();
  Viewer->LineCount = LineCountN();
  Clear(Finder->SearchText);
  Clear(Saving->OutputFileName);
  Viewer->HorizontalOffset = 0;
  UseNormalAttribute();
  if (IsColourScreen()) {
    Viewer->MarkAttr = kMarkOnColour;
    SetPromptAttribute();
  } else {
    Viewer->MarkAttr = kMarkOnMono;
    Viewer->PromptAttr = kPromptOnMono;
  }
  FillArea(1, 1, pc::kTextColumns, Viewer->ScreenRows, 7, 0, ' ');
  CursorHidden();
  Viewer->CurrentLine = 1;
  Viewer->TopOffset = 0;
  Viewer->MenuSelection = 1;
  Clear(Viewer->MarginString);
  AppendRepeated(Viewer->MarginString, ' ', LeftMargin());
  PrepareMenuTitles();
  if (MenuAvailable()) {
    SectionMenu();
  } else {
    DrawBars();
    RedrawPage();
  }
}

void MainLoop() {
  for (;;) {
    // A new build of a watched issue, come while the reader was here or in
    // a window, a prompt or the menu.
    if (Keyboard->NoticeWaiting) {
      Keyboard->NoticeWaiting = false;
      TakeIssueFeed();
    }
    Keyboard->NoticeEndsWait = true;
    uint8_t key = WaitKey();
    Keyboard->NoticeEndsWait = false;
    if (Keyboard->KeyWasExtended && key == ScanNotice) continue;
    if (!HandleKey(key, Keyboard->KeyWasExtended)) break;
  }
}

void RunViewer() {
  StartUp();
  MainLoop();
  RestoreDosScreen();
}
