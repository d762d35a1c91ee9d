// For the program entry: binds the front end's three swap hooks to the swap
// engine's operations and allows expanded memory. Call once, after
// ProgramExecStartUp() and SwapEngineStartUp(), before the viewer runs.
#pragma once

void BindSwapHooks();
