/*
 * Turns console input into single keys and, on top of those, into edited lines. ReadKey fetches a
 * key and records in the shared Keyboard record whether it was extended; WaitKey adds the deferred
 * chore and the handling of notices. EditLine loops over WaitKey and passes each key to the
 * typing, ordinary or extended handler, while AskLine puts a prompt and field colours around it. A
 * returned code means nothing without KeyWasExtended, which the next read overwrites.
 * KeyboardStartUp must come first, since Keyboard is null until then.
 */
#include "viewer/support/keyboard.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/host_link.h"
#include "pc/regs.h"
#include "viewer/support/fatal.h"
#include "viewer/support/screen_kit.h"

KeyboardUnitState* Keyboard = nullptr;

namespace {

constexpr uint8_t Blank = 0x20;

uint8_t ConsoleColumn() { return static_cast<uint8_t>(pc::crt::wherex()); }
uint8_t ConsoleRow() { return static_cast<uint8_t>(pc::crt::wherey()); }
void ConsoleTo(int column, int row) { pc::crt::gotoxy(column, row); }

void WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) pc::crt::write_char(Blank);
}

// Fields show every character as its glyph, control codes too.
void WriteString(const ShortString& s) {
  for (int i = 0; i < s.Length; ++i) pc::crt::write_glyph(s[i]);
}

// One edit in progress.
struct LineEdit {
  uint8_t Column;       // X as the caller gave it
  uint8_t StartColumn;  // C0: the console column of the field's first cell
  int Width;            // the field's width
  int TypingLimit;      // the width, and never more than the buffer holds
  ShortString Initial;
  ShortString Text;
  int Position;         // P: 1 .. length + 1
};

// Rewrites the text from the field's start with one blank behind it (wiping
// the character that moved off the end); the cursor goes back where it was.
void DeleteAtPosition(LineEdit& e) {
  uint8_t column = ConsoleColumn();
  DeleteChars(e.Text, e.Position, 1);
  ShortString shown = e.Text;
  Append(shown, Blank);
  ShowAt(e.Column, ConsoleRow(), shown);
  ConsoleTo(column, ConsoleRow());
}

// Typing in the last cell leaves the cursor there. With width 5 and "abcd", an "e" at position 5
// fills the field and position stays 5; another key then sets LineCut in insert mode, or replaces
// the "e" in overtype mode.
void TypeCharacter(LineEdit& e, uint8_t key) {
  uint8_t column = ConsoleColumn(), row = ConsoleRow();
  if (Keyboard->InsertMode) {
    if (e.Text.Length >= e.TypingLimit) {
      Keyboard->LineCut = true;
      return;
    }
    InsertChar(e.Text, key, e.Position);
    ShowAt(e.StartColumn, row, e.Text);
    if (e.Position == e.Width) {
      ConsoleTo(column, row);
    } else {
      ++e.Position;
      ConsoleTo(column + 1, row);
    }
    return;
  }
  if (e.Position <= e.Text.Length)
    e.Text[e.Position - 1] = key;
  else
    Append(e.Text, key);
  pc::crt::write_glyph(key);
  if (e.Position == e.Width)
    ConsoleTo(column, row);  // stays on the last cell
  else
    ++e.Position;
}

// Position is not adjusted, which is harmless because Esc, the key that leads here, also ends the
// edit.
void RestoreInitial(LineEdit& e) {
  e.Text = e.Initial;
  ShowAt(e.Column, ConsoleRow(), e.Text);
  WriteBlanks(e.Width - e.Text.Length);
}

void OrdinaryKey(LineEdit& e, uint8_t key) {
  if (key == KeyBackspace) {
    if (e.Position > 1) {
      // Backspace is a delete one place to the left: in "abc" at position 3, position becomes 2
      // and "b" goes. The delete restores the old cursor column, so the cursor is moved
      // separately.
      --e.Position;
      DeleteAtPosition(e);
      ConsoleTo(ConsoleColumn() - 1, ConsoleRow());
    }
  } else if (key == KeyEsc) {
    RestoreInitial(e);
  }
}

void ExtendedKey(LineEdit& e, uint8_t scan) {
  const int length = e.Text.Length;
  switch (scan) {
    case ScanDel:
      DeleteAtPosition(e);
      break;
    case ScanIns:
      Keyboard->InsertMode = !Keyboard->InsertMode;
      break;
    case ScanLeft:
      if (e.Position != 1) {
        ConsoleTo(ConsoleColumn() - 1, ConsoleRow());
        --e.Position;
      }
      break;
    case ScanRight:
      // The cursor may stand one place behind the text, but not outside the field.
      if (e.Position < e.Width && e.Position < length + 1) {
        ConsoleTo(ConsoleColumn() + 1, ConsoleRow());
        ++e.Position;
      }
      break;
    case ScanHome:
      ConsoleTo(e.StartColumn, ConsoleRow());
      e.Position = 1;
      break;
    case ScanEnd:
      // In width 5, "abc" puts the cursor at position 4, behind the text; a full field has no free
      // cell, so the cursor rests on the last character.
      if (length < e.Width) {
        ConsoleTo(e.StartColumn + length, ConsoleRow());
        e.Position = length + 1;
      } else {
        ConsoleTo(e.StartColumn + length - 1, ConsoleRow());
        e.Position = length;
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Swallows mouse events and returns at the first other key, whose code is dropped.
void WaitTypedKey() {
  while (WaitKey() == ScanMouse && Keyboard->KeyWasExtended) {
  }
}

// Gives 0 for a key that puts no character in a field; EditLine then treats it as a command.
uint8_t FieldChar(uint8_t key, bool extended) {
  if (extended) return key == ScanGlyph ? Keyboard->Glyph : 0;
  return InAcceptedChars(key) ? key : 0;
}

bool EndsLineEdit(uint8_t key, bool extended) {
  if (extended) return key == ScanUp || key == ScanDown;
  return key == KeyEnter || key == KeyEsc;
}

void KeyboardStartUp() {
  Keyboard = pc::dos::new_record<KeyboardUnitState>();
  if (!Keyboard) FatalOutOfMemory();
  Keyboard->KeyWasExtended = false;
  Keyboard->InsertMode = true;
  Keyboard->MouseEventRead = false;
  Keyboard->Glyph = 0;
  Keyboard->LineCut = false;
  Keyboard->AfterFirstScreen = nullptr;
  Keyboard->NoticeWaiting = false;
  Keyboard->NoticeEndsWait = false;
  Keyboard->MonoScreen = VideoMode() == 7;
  // All three queries, none skipped, as the console's own detection does.
  bool stateQuery = VideoStateQueryAnswers();
  bool cpuAccessQuery = CpuAccessQueryAnswers();
  bool egaInfoQuery = EgaInfoQueryAnswers();
  // Snow checking stays on only if none of the three queries is answered.
  pc::crt::set_check_snow(!(stateQuery || cpuAccessQuery || egaInfoQuery));
}

namespace {

uint8_t ReadKey() {
  do {
    pc::crt::dos_idle();
  } while (!pc::crt::key_pressed());
  Keyboard->KeysRead++;
  uint8_t ch = pc::crt::read_key();
  // A character without a scan code outside 20h to 7Eh is reported as ScanGlyph, with the
  // character in Glyph. A bare 1Bh of this kind is thus not taken for the Esc key.
  if (ch != 0 && pc::crt::last_key_scan() == 0 && (ch < 0x20 || ch > 0x7E)) {
    Keyboard->KeyWasExtended = true;
    Keyboard->Glyph = ch;
    return ScanGlyph;
  }
  if (ch != 0) {
    Keyboard->KeyWasExtended = false;
    return ch;
  }
  // A first byte of 0 announces an extended key; the second read gives its scan code.
  Keyboard->KeyWasExtended = true;
  ch = pc::crt::read_key();
  if (ch == ScanMouse) Keyboard->MouseEventRead = pc::pop_mouse_event(Keyboard->Mouse);
  return ch;
}

}  // namespace

uint8_t WaitKey() {
  if (void (*chore)() = Keyboard->AfterFirstScreen) {
    // Cleared before the call, so that a chore which itself waits for a key does not start again.
    Keyboard->AfterFirstScreen = nullptr;
    pc::present();  // the reader sees the screen first
    chore();
  }
  for (;;) {
    uint8_t ch = ReadKey();
    if (!Keyboard->KeyWasExtended || ch != ScanNotice) return ch;
    // ReadKey has already counted the notice, so the count is taken back.
    Keyboard->KeysRead--;  // no key of the reader's
    Keyboard->NoticeWaiting = true;
    if (Keyboard->NoticeEndsWait) return ch;
  }
}

void ShowAt(uint8_t column, uint8_t row, const ShortString& s) {
  ConsoleTo(column, row);
  WriteString(s);
}

void EditCursor() {
  pc::Regs r;
  r.ah = 0x01;
  r.ch = Keyboard->MonoScreen ? 12 : 6;
  r.cl = Keyboard->MonoScreen ? 13 : 7;
  pc::int10(r);
}

ShortString ToUpperText(const ShortString& s) {
  ShortString upper = s;
  for (int i = 0; i < upper.Length; ++i)
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<uint8_t>(upper[i] - 'a' + 'A');
  return upper;
}

ShortString EditLine(uint8_t column, uint8_t row, uint16_t width, const ShortString& initial, uint8_t& lastKey) {
  LineEdit e;
  e.Column = column;
  e.Width = width;
  e.TypingLimit = width < ShortString::Cap() ? width : ShortString::Cap();
  e.Initial = initial;
  e.Text = initial;
  ConsoleTo(column, row);
  e.StartColumn = ConsoleColumn();
  ShowAt(e.StartColumn, ConsoleRow(), e.Text);
  EditCursor();
  e.Position = e.Text.Length + 1;

  bool firstKey = true;
  uint8_t key;
  bool extended;
  Keyboard->LineCut = false;
  do {
    key = WaitKey();
    extended = Keyboard->KeyWasExtended;
    const uint8_t ch = FieldChar(key, extended);
    const bool textKey = ch != 0;
    // A character as the first key replaces the offered text; any other first key, such as Left or
    // Home, keeps it for editing.
    if (firstKey && textKey) {
      Clear(e.Text);
      e.Position = 1;
      ConsoleTo(e.StartColumn, ConsoleRow());
      WriteBlanks(e.Width);
      ConsoleTo(e.StartColumn, ConsoleRow());
    }
    firstKey = false;
    if (textKey) {
      // End in an empty field of width 0 leaves P at 0: nothing to type over.
      if (e.Position >= 1 && e.Position <= e.TypingLimit) TypeCharacter(e, ch);
    } else if (!extended) {
      OrdinaryKey(e, key);
    } else {
      ExtendedKey(e, key);
    }
  } while (!EndsLineEdit(key, extended));
  lastKey = key;
  return e.Text;
}

// The text parameter supplies the offered text and receives the result.
void AskLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& prompt, ShortString& text,
             uint8_t& lastKey) {
  ConsoleTo(column, row);
  const uint8_t callerAttr = pc::crt::text_attr();
  pc::crt::text_color(15);  // bright white on the caller's background, no blink
  WriteString(prompt);
  pc::crt::set_text_attr(Keyboard->MonoScreen ? 0x70 : 0x1F);
  WriteBlanks(width);
  text = EditLine(static_cast<uint8_t>(column + prompt.Length), row, width, text, lastKey);
  // The caller's attribute returns before the final redraw, so prompt and answer lose the field
  // colours; the blanks wipe the rest, 6 cells for 4 characters in width 10.
  pc::crt::set_text_attr(callerAttr);
  ShortString shown = prompt;
  AppendString(shown, text);
  ShowAt(column, row, shown);
  WriteBlanks(width - text.Length);
}
