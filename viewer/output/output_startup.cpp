/*
 * Runs the output units' start-ups in sequence, opening the printer channel before allocating
 * records.
 */
#include "viewer/output/output_startup.h"

#include "viewer/output/printing.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/save_file.h"
#include "viewer/output/search.h"

void OutputStartUp() {
  PrinterStartUp();
  PromptLineStartUp();
  SearchStartUp();
  SaveFileStartUp();
  PrintingStartUp();
}
