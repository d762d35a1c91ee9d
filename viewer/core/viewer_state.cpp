#include "viewer/core/viewer_state.h"

#include "pc/dos/memory_block.h"
#include "viewer/support/fatal.h"

ViewerState* Viewer = nullptr;

void ViewerUnitStartUp(int argc, char** argv) {
  Viewer = pc::dos::new_record<ViewerState>();
  if (!Viewer) FatalOutOfMemory();
  int arguments = argc > 1 ? argc - 1 : 0;
  Viewer->ArgumentCount = static_cast<uint8_t>(arguments > 255 ? 255 : arguments);
  if (arguments >= 1 && argv[1]) AppendText(Viewer->FirstArgument, argv[1]);
}
