// The keyboard unit: the viewer's one way of reading keys, and its one-line
// editor. Output goes through the console layer (cursor and text in the
// console's current attribute), not through the screen kit.
#pragma once

#include <cstdint>

#include "pc/mouse/mouse.h"
#include "viewer/support/short_string.h"

struct KeyboardUnitState {
  bool KeyWasExtended;  // the last WaitKey returned a scan code
  bool InsertMode;      // the editor inserts (true) or overwrites; kept for the whole run
  bool MonoScreen;      // video mode 7 at start-up: editor cursor and field colours
  uint32_t KeysRead;    // keys WaitKey has returned: tells "since the last key" apart
  // The mouse marker key (ScanMouse) last read, and its event when it had one.
  bool MouseEventRead;
  pc::MouseEvent Mouse;
  // The character of the last ScanGlyph, and whether the last edit dropped
  // characters typed into a full field.
  uint8_t Glyph;
  bool LineCut;
  // Start-up work that can wait until the first screen is shown: run once by
  // the first WaitKey, after that screen is presented.
  void (*AfterFirstScreen)();
  // The outside notice (pc/outside_notice.h: a new issue from the builder's
  // watch) came: WaitKey notes it and waits on, unless NoticeEndsWait (the
  // main loop's wait), where it returns ScanNotice.
  bool NoticeWaiting;
  bool NoticeEndsWait;
};

extern KeyboardUnitState* Keyboard;

// Scan codes of the extended keys the viewer and the editor use.
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPgUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPgDn = 81;
constexpr uint8_t ScanIns = 82;
constexpr uint8_t ScanDel = 83;
constexpr uint8_t ScanF1 = 59;
constexpr uint8_t ScanMouse = pc::kMouseEventScan;  // a mouse event, in Keyboard->Mouse
constexpr uint8_t ScanNotice = pc::kNoticeScan;     // the outside notice, NoticeWaiting
// A character typed by its code rather than by its key (a character outside
// ASCII typed in UTF-8, the PC's Alt and keypad digits), in Keyboard->Glyph:
// text for a field, and never the control key whose code its glyph shares
// (the note of 0Dh is not Enter, the arrow of 1Bh not Esc).
constexpr uint8_t ScanGlyph = 0xF1;
static_assert(ScanNotice != ScanGlyph && ScanNotice != ScanMouse, "each marker key has a code of its own");

// Ordinary keys.
constexpr uint8_t KeyBackspace = 0x08;
constexpr uint8_t KeyEnter = 0x0D;
constexpr uint8_t KeyEsc = 0x1B;
constexpr uint8_t KeyCtrlL = 0x0C;

// The characters the editor takes as text: blank to "}".
constexpr uint8_t FirstAcceptedChar = 0x20;
constexpr uint8_t LastAcceptedChar = 0x7D;
constexpr bool InAcceptedChars(uint8_t ch) { return ch >= FirstAcceptedChar && ch <= LastAcceptedChar; }

// Start-up of the unit (once, after WindowStackStartUp): MonoScreen, InsertMode
// and the console's snow-avoidance switch.
void KeyboardStartUp();

// Waits for a key, giving DOS idle time; the character, or the scan code of an
// extended key (then KeyWasExtended is true). The first call shows the screen
// and runs AfterFirstScreen before it waits. For ScanMouse the event is
// taken from the mouse into Keyboard->Mouse; a character typed by its code
// comes as ScanGlyph with its character in Keyboard->Glyph. The outside
// notice sets NoticeWaiting and is no key, except for the main loop
// (NoticeEndsWait).
uint8_t WaitKey();

// Waits for a key the reader typed, for "Press any key": the wheel and
// clicks of the mouse are not keys here.
void WaitTypedKey();

// The character a field takes for this key, or 0: a printable ASCII key (blank
// to "}") or a typed glyph.
uint8_t FieldChar(uint8_t key, bool extended);

// The console cursor to (column, row), then `s` in the console's attribute.
void ShowAt(uint8_t column, uint8_t row, const ShortString& s);
// The editor's underline cursor.
void EditCursor();
// "a".."z" upper-cased; every other byte unchanged.
ShortString ToUpperText(const ShortString& s);

// The keys that end an edit: Enter, Esc, and Up or Down.
bool EndsLineEdit(uint8_t key, bool extended);

// Edits a line in a field of `width` columns at (column, row); the result is
// the edited text, `lastKey` the key that ended it (Enter, Esc, or the scan
// code of Up or Down with KeyWasExtended true). After Esc: the initial text.
ShortString EditLine(uint8_t column, uint8_t row, uint16_t width, const ShortString& initial, uint8_t& lastKey);
// `prompt` in bright white, a highlighted field behind it, the edit of `text`
// in place, then prompt and text again in the caller's colours.
void AskLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& prompt, ShortString& text,
             uint8_t& lastKey);
