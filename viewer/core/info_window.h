// The Info window of the I key: the info lines until a key is pressed.
#pragma once

void ShowInfo();

// The window with the info lines, left open; false when no window can open.
bool OpenInfoWindow();
