#include "viewer/output/printing.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/printer/printer_port.h"
#include "pc/regs.h"
#include "pc/settings.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/output/bottom_question.h"
#include "viewer/output/output_scope.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"

PrintState* Printing;

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr uint8_t FormFeed = 0x0C;
constexpr uint8_t PrintingAttr = 0x1E;  // yellow on blue
constexpr int16_t DefaultPageLength = 66;
constexpr int16_t MinPageLength = 13;
constexpr int16_t MaxPageLength = 199;
constexpr int HeaderLines = 6;
constexpr int BodyMargin = 12;  // header and bottom margin together
constexpr int PageNumberWidth = 73;
constexpr int PageLengthDigits = 8;

// The printer's ready bits of the BIOS status: not busy, selected, no I/O
// error, paper present.
constexpr uint8_t ReadyMask = 0xB8;
constexpr uint8_t ReadyBits = 0x90;

// What each printer family needs after ESC; the page length is added by
// FillPrinterSequences.
struct FamilySequences {
  const char* Text[SeqPageLength];
  uint8_t Length[SeqPageLength];
};
const FamilySequences HpSequences = {{"(s5B", "(s0B", "(s1S", "(s0S", "&dD", "&d@"}, {4, 4, 4, 4, 3, 3}};
const FamilySequences EpsonSequences = {{"E", "F", "4", "5", "-\x01", "-\x00"}, {1, 1, 1, 1, 2, 2}};

// The attribute codes of the text and the sequence each one selects.
struct CodeSequence {
  uint8_t Code;
  PrinterSequenceIndex Sequence;
};
const CodeSequence CodeSequences[] = {
    {kHighlight1Code, SeqBoldOn},      {0x05, SeqBoldOff},     {kHighlight2Code, SeqItalicOn},
    {0x11, SeqItalicOff},              {kHighlight3Code, SeqUnderlineOn}, {kNormalCode, SeqUnderlineOff},
};

// Plain replacements for the box-drawing characters, when asked for. The
// top and bottom junctions and the mixed single/double forms stay as they are.
struct Replacement {
  uint8_t Box;
  uint8_t Plain;
};
const Replacement BoxReplacements[] = {
    {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xBF, '+'}, {0xBB, '+'}, {0xDA, '+'},
    {0xC9, '+'}, {0xC0, '+'}, {0xC8, '+'}, {0xD9, '+'}, {0xBC, '+'}, {0xC5, '+'}, {0xCE, '+'},
    {0xCC, '+'}, {0xB9, '+'}, {0xC3, '+'}, {0xB4, '+'},
};

void Send(const uint8_t* bytes, int count) {
  // Write errors are read and otherwise ignored: printing goes on.
  (void)pc::printer_write(bytes, static_cast<size_t>(count));
}

void SendByte(uint8_t b) { Send(&b, 1); }

void SendString(const PrinterSequence& s) { Send(s.Chars, s.Length); }

void SendLineEnd() {
  static const uint8_t crlf[2] = {'\r', '\n'};
  Send(crlf, 2);
}

bool StartsWith(const ShortString& s, const char* prefix) {
  for (int i = 0; prefix[i]; ++i)
    if (i >= s.Length || s[i] != static_cast<uint8_t>(prefix[i])) return false;
  return true;
}

// The next sheet after the one that is done: its number, the pause, its
// header. False when the reader said No to going on.
bool NextSheet() {
  Printing->PageNumber++;
  if (Printing->PauseAfterPage) {
    AskYesNo(Str("Continue with next page"), Printing->ContinueNext);
    if (!Printing->ContinueNext) {
      Printing->Stopped = true;
      return false;
    }
    ShowPrinting();
  }
  PrintPageHeader();
  Printing->LinesOnPage = 0;
  return true;
}

void PageBreak() {
  SendByte(FormFeed);
  NextSheet();
}

// The page length as typed: its first eight characters as a decimal whole
// number. False when they are not one.
bool ParsePageLength(const ShortString& text, int32_t& value) {
  int length = text.Length < PageLengthDigits ? text.Length : PageLengthDigits;
  int i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == length) return false;
  int32_t v = 0;
  for (; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  value = negative ? -v : v;
  return value >= -32768 && value <= 32767;
}

// The page length as the starting text of its prompt; a refused negative
// answer is offered again with its sign.
ShortString PageLengthText(int16_t length) {
  if (length >= 0) return NumberText(static_cast<uint32_t>(length), 1);
  ShortString text = Str("-");
  AppendString(text, NumberText(static_cast<uint32_t>(-static_cast<int32_t>(length)), 1));
  return text;
}

// The family question. False on Esc.
bool AskFamily() {
  uint8_t key = AskBottomRowKey(
      Str(" <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E "), "\rEH\x1B");
  DrawBars();
  if (key == KeyEsc) return false;
  Printing->HpFamily = key == 'H';
  return true;
}

// Scope and page length, asked again until the length is usable. False on Esc.
bool AskScopeAndLength() {
  for (;;) {
    ChooseOutputScope();
    if (PromptCancelled()) return false;
    ShortString answer;
    uint8_t key;
    PromptLine(answer, Str("Printing page length: "), PageLengthText(Printing->PageLength), key);
    if (PromptCancelled()) return false;
    int32_t value;
    if (!ParsePageLength(answer, value)) {
      Printing->PageLength = DefaultPageLength;
      continue;
    }
    Printing->PageLength = static_cast<int16_t>(value);
    if (value >= MinPageLength && value <= MaxPageLength) return true;
  }
}

// The printer channel's waits (a printer not taking bytes, a print command
// finishing the job) end at Esc as printing does: the job stops there.
bool EscWhilePrinterWaits() {
  if (!Printing || !EscWaiting()) return false;
  Printing->Stopped = true;
  return true;
}

// How a print command that failed ended, in the words of the other printer
// messages. False when none had.
bool ReportFailedCommands() {
  bool reported = false;
  int status;
  while (pc::take_printer_failure(status)) {
    ShortString message = Str("Print command failed (");
    if (WIFSIGNALED(status)) {
      AppendText(message, "signal ");
      AppendString(message, NumberText(static_cast<uint32_t>(WTERMSIG(status)), 1));
    } else {
      AppendText(message, "exit status ");
      AppendString(message, NumberText(static_cast<uint32_t>(WEXITSTATUS(status)), 1));
    }
    AppendText(message, ")");
    pc::crt::write_char(0x07);
    ShowErrorAndWaitEsc(message);
    reported = true;
  }
  return reported;
}

// The lines of the range, page by page. False when the job was stopped
// (Esc, or No to going on).
bool PrintLines() {
  for (uint32_t line = Finder->RangeFirst; line <= Finder->RangeLast; ++line) {
    if (Printing->Stopped || EscWaiting()) return false;
    if (Printing->LinesOnPage == Printing->PageLength - BodyMargin) {
      if (Printing->HpFamily) {
        for (int i = 0; i < HeaderLines; ++i) SendLineEnd();
      } else {
        SendByte(FormFeed);
      }
      if (!NextSheet()) return false;
    }
    bool runLength = false;
    ShortString text = GetLineText(static_cast<int>(line), true, runLength);
    if (!runLength && StartsWith(text, "-C-")) continue;  // screen-only
    ShortString printed = Convert<255>(Viewer->MarginString);
    AppendString(printed, text);
    for (int i = 0; i < printed.Length; ++i) {
      PrintChar(printed[i], static_cast<uint16_t>(line));
      if (Printing->Stopped) return false;
    }
    PrintChar('\r', static_cast<uint16_t>(line));
    Printing->LinesOnPage++;
  }
  // The last sheet is filled, not ejected.
  while (Printing->LinesOnPage < Printing->PageLength - HeaderLines) {
    SendLineEnd();
    Printing->LinesOnPage++;
  }
  return !Printing->Stopped;  // Esc while the printer held the last bytes
}

// Where LPT1's bytes went, as the reader set it up.
void AppendDestination(ShortString& s) {
  const pc::PrinterState& p = pc::printer_state();
  struct stat st;
  if (p.kind == pc::PrinterKind::Command) AppendText(s, "the command ");
  else if (stat(p.target.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) AppendText(s, "the printer ");
  else AppendText(s, "the file ");
  AppendText(s, p.target.c_str());
}

// " Printed 3 pages to the printer /dev/usb/lp0 ", until the next key.
void ShowPrinted(bool complete) {
  ShortString s = Str(complete ? " Printed " : " Printing stopped: ");
  AppendString(s, NumberText(Printing->PageNumber, 1));
  AppendText(s, Printing->PageNumber == 1 ? " page " : " pages ");
  AppendText(s, complete ? "to " : "sent to ");
  AppendDestination(s);
  Append(s, ' ');
  ShowStatusMessage(s);
}

}  // namespace

void PrintingStartUp() {
  Printing = pc::dos::new_record<PrintState>();
  Printing->ContinueNext = true;
  Printing->PageLength = DefaultPageLength;
}

void PrinterStartUp() {
  pc::open_lpt1();
  pc::set_printer_cancel_check(EscWhilePrinterWaits);
}

void FillPrinterSequences(bool hp, int16_t pageLength) {
  const FamilySequences& family = hp ? HpSequences : EpsonSequences;
  for (int i = 0; i < SeqPageLength; ++i) {
    PrinterSequence& s = Printing->Sequences[i];
    Clear(s);
    Append(s, Esc);
    AppendBytes(s, reinterpret_cast<const uint8_t*>(family.Text[i]), family.Length[i]);
  }
  PrinterSequence& length = Printing->Sequences[SeqPageLength];
  Clear(length);
  Append(length, Esc);
  if (hp) {
    AppendText(length, "&l");
    AppendString(length, NumberText(static_cast<uint32_t>(pageLength), 1));
    Append(length, 'P');
  } else {
    Append(length, 'C');
    Append(length, static_cast<uint8_t>(pageLength));
  }
}

bool PrinterReady() {
  pc::Regs r;
  r.ah = 2;
  r.set_dx(0);
  pc::int17(r);
  return (r.ah & ReadyMask) == ReadyBits;
}

void ShowPrinting() {
  PutText(1, Viewer->ScreenRows, PrintingAttr, Str("  PRINTING (press Esc to cancel)  "));
}

void PrintPageHeader() {
  ShortString header = NumberText(Printing->PageNumber, PageNumberWidth);
  Append(header, '.');
  Send(header.Chars, header.Length);
  for (int i = 0; i < HeaderLines; ++i) SendLineEnd();
}

void AskYesNo(const ShortString& question, bool& flag) {
  ShortString text = Str(" ");
  AppendString(text, question);
  AppendText(text, " ? (Y/N) ");
  AppendText(text, flag ? "Y " : "N ");
  uint8_t key = AskBottomRowKey(text, "\rNY");
  if (key == 'Y') flag = true;
  if (key == 'N') flag = false;
  UseNormalAttribute();
  DrawBars();
}

void PrintChar(uint8_t ch, uint16_t line) {
  for (const CodeSequence& c : CodeSequences)
    if (c.Code == ch) {
      SendString(Printing->Sequences[c.Sequence]);
      return;
    }
  if (ch == '\r') {
    SendLineEnd();
    return;
  }
  if (ch == kTab) {
    static const uint8_t blanks[kTabWidth] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    Send(blanks, kTabWidth);
    return;
  }
  if (ch == kFormFeed) {
    PageBreak();
    return;
  }
  if (ch == kPageBreakMark) {
    bool beforeFirstSection = SectionCount() > 0 && line + 1 == SectionStart(1);
    if (!beforeFirstSection && Printing->LinesOnPage > 0) PageBreak();
    return;
  }
  if (Printing->AlternativeChars)
    for (const Replacement& r : BoxReplacements)
      if (r.Box == ch) {
        SendByte(r.Plain);
        return;
      }
  SendByte(ch);
}

void PrintRange() {
  ReportFailedCommands();  // a command left running after its job may have failed since
  Printing->PauseAfterPage = false;
  if (!PrinterReady()) {
    pc::crt::write_char(0x07);
    ShowErrorAndWaitEsc(Str("Printer not ready"));
    DrawBars();
    if (!pc::current_settings().printer_set)
      ShowStatusMessage(Str(" No printer is set up: VELLUM_PRINTER names one (a device, a file, |command) "));
    return;
  }
  if (!AskFamily()) return;
  Printing->PageLength = DefaultPageLength;
  if (!AskScopeAndLength()) return;
  DrawBars();
  AskYesNo(Str("Pause after each page"), Printing->PauseAfterPage);
  AskYesNo(Str("Use alternative line drawing characters"), Printing->AlternativeChars);
  ShowPrinting();
  FillPrinterSequences(Printing->HpFamily, Printing->PageLength);
  Printing->Stopped = false;
  SendString(Printing->Sequences[SeqPageLength]);
  Printing->PageNumber = 1;
  Printing->LinesOnPage = 0;
  PrintPageHeader();
  bool complete = PrintLines();
  // The job is complete (or stopped): a print command passes it on now.
  pc::printer_end_job();
  bool failed = ReportFailedCommands();
  DrawBars();
  if (!failed) ShowPrinted(complete);
}
