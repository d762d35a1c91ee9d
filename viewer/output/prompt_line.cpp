/*
 * Runs both bottom-row text prompts through PromptWith, which takes the editor as a parameter, and
 * records the exit key in Prompt for PromptCancelled. PromptLineStartUp has to run first, since it
 * allocates that record.
 */
#include "viewer/output/prompt_line.h"

#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/scrolling_field.h"
#include "viewer/support/window_stack.h"

PromptState* Prompt;

void PromptLineStartUp() { Prompt = pc::dos::new_record<PromptState>(); }

namespace {

using FieldEditor = void (*)(uint8_t, uint8_t, uint8_t, const ShortString&, ShortString&, uint8_t&);

void PromptWith(FieldEditor edit, ShortString& result, const ShortString& prompt, const ShortString& start,
                uint8_t& exitKey) {
  ClearPromptRow(Viewer->PromptAttr);
  pc::crt::set_text_attr(Viewer->PromptAttr);
  ShortString shown;
  Append(shown, ' ');
  AppendString(shown, prompt);
  // The edit works on a copy, so `result` and `start` may be the same string.
  ShortString text = start;
  edit(1, Viewer->ScreenRows, PromptFieldWidth, shown, text, exitKey);
  // Stored after Esc too, so callers have to check PromptCancelled or `exitKey` before acting on
  // it.
  result = text;
  // Replaces an earlier Esc, so PromptCancelled reports on this prompt.
  Prompt->LastPromptKey = exitKey;
  CursorHidden();
  UseNormalAttribute();
  DrawBars();
}

}  // namespace

void PromptLine(ShortString& result, const ShortString& prompt, const ShortString& start, uint8_t& exitKey) {
  PromptWith(AskLine, result, prompt, start, exitKey);
}

void PromptFileName(ShortString& result, const ShortString& prompt, const ShortString& start, uint8_t& exitKey) {
  PromptWith(AskScrollingLine, result, prompt, start, exitKey);
}

bool PromptCancelled() { return Prompt->LastPromptKey == KeyEsc; }
