// The reader's moves through the text, and the bounds of the current section.
// Each keeps TopOffset, CurrentLine and HorizontalOffset consistent and the
// text area up to date; none touches the bars.
#pragma once

#include <cstdint>

void LineUp();
void LineDown();
void PageUp();
void PageDown();
void GoToStart();
void GoToEnd();
void ColumnLeft();
void ColumnRight();
void EightLeft();
void EightRight();

// First and last line of the section that holds CurrentLine. Lines before
// the first section belong to it; without a section table the whole issue
// is one section.
uint16_t SectionFirstLine();
uint16_t SectionLastLine();
