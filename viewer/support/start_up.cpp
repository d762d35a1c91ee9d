/*
 * Starts the screen kit first, since WindowStackStartUp reads Kit->ScreenSeg.
 */
#include "viewer/support/start_up.h"

#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

void SupportUnitsStartUp() {
  ScreenKitStartUp();
  WindowStackStartUp();
  KeyboardStartUp();
}
