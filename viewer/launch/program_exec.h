// The program execution front end: the split of a program link, the search
// for the program, the choice of the swap file name and the run, through
// the three swap hooks (which the program entry binds to the swap engine)
// or by a plain Exec when swapping is not wanted or not possible.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

using SwapInitHook = bool (*)(uint8_t* top, const ShortString& swapFilePath);
using SwapExecHook = uint16_t (*)(const ShortString& path, const ShortString& commandLine);
using SwapDoneHook = void (*)();

// ExecResult values the front end explains to the reader.
constexpr uint16_t kExecRan = 0;
constexpr uint16_t kExecNotFound = 2;
constexpr uint16_t kExecNoMemory = 8;

constexpr int kMaxArgumentText = 81;
using ArgumentText = FixedString<kMaxArgumentText>;

struct ProgramExecState {
  uint16_t ExecResult;           // result of the last ExecProgram
  bool NoPause;                  // option P of the last link: no key wait after the run
  bool NoSwap;                   // option S of the last link: run beside the resident viewer
  FixedString<11> SwapFileName;  // "zkswap1.$$$"; the digit carries over between launches
  FixedString<16> SwapFilePath;  // root of the chosen drive and the swap file name
  SwapInitHook SwapInit;
  SwapExecHook SwapExec;
  SwapDoneHook SwapDone;
};
extern ProgramExecState* ProgramExec;

constexpr int kSwapDigitIndex = 6;  // the seventh character of the name

// Start-up of the unit: its record in the memory block (hooks unbound).
void ProgramExecStartUp();

// Removes the swap files whose lock is free: a viewer holds the lock of its
// swap file while it uses it, so a free one was left by a viewer that was
// killed. Files in use stay, whatever their date. The viewer does this once,
// just after its first screen is shown (a directory search that can wait).
void RemoveOrphanedSwapFiles();

// Splits a link line's text (codes kept): on return `text` holds the
// upper-cased program name and `argumentText` its argument text; sets
// NoPause and NoSwap.
void ParseLink(ShortString& text, ArgumentText& argumentText);

// Finds and runs `name` with `commandLine`; sets ExecResult.
void ExecProgram(ShortString name, ShortString commandLine, bool noSwap);

// The default drive is a fixed disk (media descriptor F8h).
bool IsFixedDisk();

// A swap file with this packed time is a left-over of an earlier day.
bool IsStaleSwapFile(uint32_t packedTime);

// The swap file path for this launch: the root of a fixed disk and the first
// free name, after deleting stale ones (the digit search). Empty when no
// fixed disk's root could be told.
void ChooseSwapFile();
