#include "viewer/launch/run_linked_program.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/bars.h"
#include "viewer/core/video_setup.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/launch/program_exec.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint16_t kBiosRowsByte = 0x84;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kFirstMessageRow = 10;

const char* const kNoMemoryLines[] = {
    "Not enough memory to run program.",
    "Consider increasing the availability of",
    "either EMS memory or disk space on current drive.",
    "Press any key.",
};

void ShowFailure(uint16_t result, const ShortString& name) {
  SetupVideo();
  FillArea(1, 1, pc::kTextColumns, Viewer->ScreenRows, kLightGrey, kBlack, ' ');
  ShortString line;
  if (result == kExecNotFound) {
    line = name;
    AppendText(line, " not found.  ");
    AppendText(line, "Press any key.");
    PutCentred(1, pc::kTextColumns, kFirstMessageRow, kYellow, kBlack, line);
  } else if (result == kExecNoMemory) {
    uint8_t row = kFirstMessageRow;
    for (const char* text : kNoMemoryLines) PutCentred(1, pc::kTextColumns, row++, kYellow, kBlack, Str(text));
  } else {
    line = Str("Cannot execute ");
    AppendString(line, name);
    AppendText(line, "   ");
    AppendText(line, "Press any key.");
    PutCentred(1, pc::kTextColumns, kFirstMessageRow, kYellow, kBlack, line);
  }
  WaitTypedKey();
}

// The row of the return prompt: the BIOS rows-minus-one byte, or the row
// above the last when the adapter does not keep it.
uint8_t ReturnPromptRow() {
  uint8_t rowsMinusOne = pc::bios_data(kBiosRowsByte);
  return rowsMinusOne >= 1 ? rowsMinusOne : static_cast<uint8_t>(RowsFromBiosByte(rowsMinusOne) - 1);
}

// A child that left fewer rows than a 43- or 50-row viewer had: the 8x8
// font again, so the page comes back with its row count.
void RestoreRowCount(uint8_t rowsBefore) {
  if (Viewer->ScreenRows >= rowsBefore || (rowsBefore != 43 && rowsBefore != 50)) return;
  pc::crt::text_mode(VideoMode());
  pc::set_text_rows(rowsBefore);
  Viewer->ScreenRows = RowsFromBiosByte(pc::bios_data(kBiosRowsByte));
  pc::crt::window(1, 1, pc::kTextColumns, Viewer->ScreenRows);
  DetectAdapter();
  CursorHidden();
  DrawBars();
}

}  // namespace

void RunLinkedProgram(ShortString& linkText) {
  uint8_t rowsBefore = Viewer->ScreenRows;
  ArgumentText argumentText;
  ParseLink(linkText, argumentText);
  if (linkText.Length == 0) return;  // a marker without a program name runs nothing
  RestoreDosScreen();
  ShortString executing = Str("Executing ");
  AppendString(executing, linkText);
  pc::crt::write(executing.Chars, executing.Length);
  pc::crt::write("\r\n");
  // The viewer's memory goes out while the program runs: an interrupt that
  // finds it out ends the viewer without touching it.
  pc::set_interrupt_handler(nullptr);
  ExecProgram(linkText, Convert<255>(argumentText), ProgramExec->NoSwap);
  pc::set_interrupt_handler(QuitAtOnce);
  if (ProgramExec->ExecResult != kExecRan) {
    ShowFailure(ProgramExec->ExecResult, linkText);
  } else {
    CursorHidden();
    if (!ProgramExec->NoPause) {
      WriteCentred(1, pc::kTextColumns, ReturnPromptRow(), kYellowOnBlack,
                   Str("Press any key to return to text viewer"));
      WaitTypedKey();
    }
    SetupVideo();
    DrawBars();
  }
  RestoreRowCount(rowsBefore);
}
