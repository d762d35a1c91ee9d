/*
 * Edits one line of text through a window that can be narrower than the text. EditScrollingLine
 * reads a key, lets Type, OrdinaryKey or ExtendedKey change the text and cursor position, and has
 * Show slide the window and redraw, until an ending key arrives. AskScrollingLine adds the prompt
 * and colours around that loop. Insert mode and the LineCut flag live in the shared Keyboard
 * record, so they outlast the edit.
 */
#include "viewer/support/scrolling_field.h"

#include "pc/crt/crt.h"
#include "viewer/support/keyboard.h"

namespace {

constexpr uint8_t Blank = 0x20;

struct ScrollingEdit {
  uint8_t Column, Row;
  int Width;
  ShortString Initial;
  ShortString Text;
  int Position = 0;  // 0-based: the cell the cursor is on
  int Start = 0;     // the first character in the window
};

// Shows the window of the text and puts the cursor on its cell.
void Show(ScrollingEdit& e) {
  e.Start = ScrolledStart(e.Start, e.Position, e.Width);
  pc::crt::gotoxy(e.Column, e.Row);
  // The full width is written, with blanks after the text, so a deletion leaves no old characters
  // behind. Writing moves the cursor, hence the second gotoxy.
  for (int i = 0; i < e.Width; ++i) {
    int at = e.Start + i;
    pc::crt::write_glyph(at < e.Text.Length ? e.Text[at] : Blank);
  }
  pc::crt::gotoxy(e.Column + (e.Position - e.Start), e.Row);
}

void Type(ScrollingEdit& e, uint8_t ch) {
  // Overwriting at the end of the text has nothing to replace, so it appends like an insert and
  // meets the same capacity limit.
  if (Keyboard->InsertMode || e.Position >= e.Text.Length) {
    if (e.Text.Length >= ShortString::Cap()) {
      Keyboard->LineCut = true;  // the name would lose its end: said when it is used
      pc::crt::write_char(0x07);
      return;
    }
    InsertChar(e.Text, ch, e.Position + 1);
  } else {
    e.Text[e.Position] = ch;
  }
  // Position may reach 255 here, after the last character of a full text. Further typing is then
  // refused above instead of overwriting that character.
  if (e.Position < ShortString::Cap()) ++e.Position;
}

void OrdinaryKey(ScrollingEdit& e, uint8_t key) {
  if (key == KeyBackspace && e.Position > 0) {
    // Position is 0-based and DeleteChars 1-based: from position 3 this steps to 2 and removes the
    // third character.
    --e.Position;
    DeleteChars(e.Text, e.Position + 1, 1);
  } else if (key == KeyEsc) {
    e.Text = e.Initial;
    e.Position = e.Start = 0;
  }
}

void ExtendedKey(ScrollingEdit& e, uint8_t scan) {
  switch (scan) {
    case ScanDel:
      if (e.Position < e.Text.Length) DeleteChars(e.Text, e.Position + 1, 1);
      break;
    case ScanIns:
      Keyboard->InsertMode = !Keyboard->InsertMode;
      break;
    case ScanLeft:
      if (e.Position > 0) --e.Position;
      break;
    case ScanRight:
      if (e.Position < e.Text.Length) ++e.Position;
      break;
    case ScanHome:
      e.Position = 0;
      break;
    case ScanEnd:
      e.Position = e.Text.Length;
      break;
    default:
      break;
  }
  // The cell after a full text does not exist: stay on the last one.
  if (e.Position >= ShortString::Cap()) e.Position = ShortString::Cap() - 1;
}

}  // namespace

// With width 10 and start 0, position 12 gives start 3, showing 3 to 12; going back to position 2
// gives start 2. A width below 1 has no window, so the position itself is returned.
int ScrolledStart(int start, int position, int width) {
  if (width < 1) return position;
  if (position < start) return position;
  if (position >= start + width) return position - width + 1;
  return start;
}

ShortString EditScrollingLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& initial,
                              uint8_t& lastKey) {
  ScrollingEdit e;
  e.Column = column;
  e.Row = row;
  e.Width = width;
  e.Initial = initial;
  e.Text = initial;
  e.Position = e.Text.Length < ShortString::Cap() ? e.Text.Length : ShortString::Cap() - 1;
  Show(e);
  EditCursor();
  bool firstKey = true;
  uint8_t key;
  bool extended;
  // Cleared for each edit, so afterwards it speaks of this one only.
  Keyboard->LineCut = false;
  do {
    key = WaitKey();
    // Needed to tell keys apart: code 75 is Left when extended and the letter K when not.
    extended = Keyboard->KeyWasExtended;
    const uint8_t ch = FieldChar(key, extended);
    const bool textKey = ch != 0;
    if (firstKey && textKey) {
      Clear(e.Text);
      e.Position = e.Start = 0;
    }
    // Any first key ends the chance to replace, so Left and then a letter edits the initial text.
    firstKey = false;
    if (textKey)
      Type(e, ch);
    else if (!extended)
      OrdinaryKey(e, key);
    else
      ExtendedKey(e, key);
    Show(e);
  } while (!EndsLineEdit(key, extended));
  lastKey = key;
  return e.Text;
}

void AskScrollingLine(uint8_t column, uint8_t row, uint8_t width, const ShortString& prompt, ShortString& text,
                      uint8_t& lastKey) {
  pc::crt::gotoxy(column, row);
  const uint8_t callerAttr = pc::crt::text_attr();
  pc::crt::text_color(15);  // bright white on the caller's background, no blink
  pc::crt::write(prompt.Chars, prompt.Length);
  pc::crt::set_text_attr(Keyboard->MonoScreen ? 0x70 : 0x1F);
  text = EditScrollingLine(static_cast<uint8_t>(column + prompt.Length), row, width, text, lastKey);
  pc::crt::set_text_attr(callerAttr);
  ShortString shown = prompt;
  AppendString(shown, Left(text, width));
  ShowAt(column, row, shown);
  // Overwrites what is left of the highlighted field in the caller's colours: 12 characters in a
  // width of 30 need 18 blanks.
  for (int i = text.Length; i < width; ++i) pc::crt::write_char(Blank);
}
