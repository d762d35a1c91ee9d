#include "viewer/output/prompt_line.h"

#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/window_stack.h"

PromptState* Prompt;

void PromptLineStartUp() { Prompt = pc::dos::new_record<PromptState>(); }

void PromptLine(ShortString& result, const ShortString& prompt, const ShortString& start, uint8_t& exitKey) {
  pc::crt::set_text_attr(Viewer->PromptAttr);
  ShortString shown;
  Append(shown, ' ');
  AppendString(shown, prompt);
  ShortString text = start;
  AskLine(1, Viewer->ScreenRows, PromptFieldWidth, shown, text, exitKey);
  result = text;
  Prompt->LastPromptKey = exitKey;
  CursorHidden();
  UseNormalAttribute();
  DrawBars();
}

bool PromptCancelled() { return Prompt->LastPromptKey == KeyEsc; }
