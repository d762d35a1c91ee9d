// The one-key questions of the bottom row: the question written from column
// 1 in PromptAttr with its default answer as the last letter, the cursor on
// that letter, and keys read until one of the answers.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

// Letters are upper-cased ("a".."z" only); extended keys are ignored.
uint8_t UpperKey(uint8_t key);

// Writes `question` (ending in its default letter and a blank) at column 1 of
// the bottom row in PromptAttr through the cursor, shows the cursor on the
// default letter and reads keys until one that is in `answers` (upper-cased,
// not extended). Hides the cursor again and returns that key.
uint8_t AskBottomRowKey(const ShortString& question, const char* answers);

// True when a key is waiting and it is a plain Esc; any other waiting key
// is read and dropped.
bool EscWaiting();
