/*
 * Asks one-key questions on the bottom row and polls for Esc; both read through WaitKey and check
 * KeyWasExtended straight afterwards.
 */
#include "viewer/output/bottom_question.h"

#include <cstring>

#include "pc/crt/crt.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/window_stack.h"

uint8_t UpperKey(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key; }

uint8_t AskBottomRowKey(const ShortString& question, const char* answers) {
  ClearPromptRow(Viewer->PromptAttr);
  CursorTo(1, Viewer->ScreenRows);
  pc::crt::set_text_attr(Viewer->PromptAttr);
  WriteAtCursor(question);
  // The default letter is the last but one character of the question.
  CursorTo(static_cast<uint8_t>(question.Length > 1 ? question.Length - 1 : 1), Viewer->ScreenRows);
  CursorNormal();
  uint8_t key;
  for (;;) {
    key = UpperKey(WaitKey());
    // strchr also finds the terminating zero of the string, so a zero key has to be ruled out
    // before it would pass as an answer.
    if (!Keyboard->KeyWasExtended && key != 0 && std::strchr(answers, key)) break;
  }
  CursorHidden();
  return key;
}

bool EscWaiting() {
  // Tested first so that loops which poll, such as PrintLines, do not sit in WaitKey.
  if (!pc::crt::key_pressed()) return false;
  uint8_t key = WaitKey();
  return key == KeyEsc && !Keyboard->KeyWasExtended;
}
