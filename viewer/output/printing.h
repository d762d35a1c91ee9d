// Printing part of the issue on a PCL (HP laser) or ESC/P (Epson dot matrix)
// printer on the printer channel: highlights as bold, italic and underline,
// a page number heading on every sheet, optional plain characters for the
// box-drawing ones, optional pauses between sheets.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int PrinterSequenceCapacity = 7;
using PrinterSequence = FixedString<PrinterSequenceCapacity>;

// The seven sequences of a printer family.
enum PrinterSequenceIndex : uint8_t {
  SeqBoldOn, SeqBoldOff, SeqItalicOn, SeqItalicOff, SeqUnderlineOn, SeqUnderlineOff, SeqPageLength,
  SequenceCount
};

struct PrintState {
  bool HpFamily;          // HP (PCL) or Epson (ESC/P)
  int16_t PageLength;     // lines per sheet, 13..199
  bool PauseAfterPage;
  bool AlternativeChars;  // plain "+", "-", "|" for the box-drawing characters; kept between jobs
  bool ContinueNext;      // last answer to "Continue with next page"; kept between jobs
  bool Stopped;           // the job was stopped (No to continue)
  uint16_t PageNumber;
  uint16_t LinesOnPage;
  PrinterSequence Sequences[SequenceCount];
};

extern PrintState* Printing;

void PrintingStartUp();

// The printer channel opened (once, at start-up, before the screen kit).
void PrinterStartUp();

// The key P.
void PrintRange();

// " <question> ? (Y/N) Y " on the bottom row; Y sets, N clears, Enter keeps `flag`.
void AskYesNo(const ShortString& question, bool& flag);

// The BIOS printer status of the first port says: not busy, selected, no
// I/O error, paper present.
bool PrinterReady();

void ShowPrinting();
void PrintPageHeader();

// One character of line `line`: printer sequences for the attribute codes,
// CR LF for 13, page breaks for form feed and "~", replacements for the
// box-drawing characters when asked for.
void PrintChar(uint8_t ch, uint16_t line);

// Fills the seven sequences for the family and the page length.
void FillPrinterSequences(bool hp, int16_t pageLength);
