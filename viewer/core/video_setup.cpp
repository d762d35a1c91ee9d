#include "viewer/core/video_setup.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/blink_switch.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kLastTextMode = 7;
constexpr uint8_t kColourTextMode = 3;
constexpr uint16_t kBiosRowsByte = 0x84;
constexpr uint8_t kFewestRows = 3;
constexpr uint8_t kFallbackRows = 25;
constexpr int kInterruptedStatus = 130;  // 128 + SIGINT, as shells report an interrupt

struct RowsMapping {
  uint8_t BiosByte, Rows;
};
constexpr RowsMapping kRowsMappings[] = {{24, 25}, {42, 43}, {49, 50}};

}  // namespace

uint8_t RowsFromBiosByte(uint8_t rowsMinusOne) {
  for (const RowsMapping& m : kRowsMappings)
    if (m.BiosByte == rowsMinusOne) return m.Rows;
  // An adapter that does not keep the byte reads 0 there.
  return rowsMinusOne < kFewestRows ? kFallbackRows : rowsMinusOne;
}

void DetectAdapter() {
  if (!IsColourScreen()) Viewer->AdapterClass = AdapterMono;
  else Viewer->AdapterClass = HasEgaOrVga() ? AdapterEgaVga : AdapterCga;
  BlinkOff(Viewer->AdapterClass);
}

void SetupVideo() {
  if (VideoMode() > kLastTextMode) pc::crt::text_mode(kColourTextMode);
  Viewer->ScreenRows = RowsFromBiosByte(pc::bios_data(kBiosRowsByte));
  DetectAdapter();
  CursorHidden();
}

void RestoreDosScreen() {
  BlinkOn(Viewer->AdapterClass);
  CursorNormal();
  pc::crt::set_text_attr(Viewer->StartupAttr);
  pc::crt::window(1, 1, pc::kTextColumns, Viewer->ScreenRows);
  pc::crt::clr_scr();
}

void QuitAtOnce() {
  RestoreDosScreen();
  pc::terminate(kInterruptedStatus);
}
