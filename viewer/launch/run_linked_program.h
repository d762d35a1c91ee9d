// The viewer's side of running a linked program: the screen handed back,
// "Executing " and the name, the run, then the failure message or the key
// wait, and the viewer's video set-up restored.
#pragma once

#include "viewer/support/short_string.h"

// `linkText` is the chosen link line's text (codes kept); it is rewritten in
// place and holds the program name afterwards. The caller redraws the bars
// and the page.
void RunLinkedProgram(ShortString& linkText);
