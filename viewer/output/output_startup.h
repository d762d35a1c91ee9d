// Start-up of the output units, run once by the program entry where the
// printer channel belongs in the start-up order (after the console layer,
// before the screen kit): the channel opened, then the records of the
// prompt, the search, the save and printing in the viewer's memory block.
#pragma once

void OutputStartUp();
