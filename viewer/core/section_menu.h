// The full-screen section menu: header lines, the titles in one, two or
// three columns, and a bar the reader moves to choose a section.
#pragma once

#include <cstdint>

// Where the titles go for M entries of width W.
struct MenuLayout {
  uint8_t Columns;  // 1, 2 or 3
  uint8_t C1;       // last entry of column 1
  uint8_t C2Last;   // last entry of column 2 (three columns)
  uint8_t X1, X2, X3;
  uint8_t Y0;       // the row above the first title row
};

constexpr uint8_t kThreeColumnTitleWidth = 22;

MenuLayout ComputeMenuLayout(uint8_t entries, uint8_t width);
// Column and row of entry k.
void MenuEntryPosition(const MenuLayout& layout, uint8_t k, uint8_t& column, uint8_t& row);
// The entry the key moves the selection to (keys compared as the menu does).
uint8_t MenuKeyTarget(const MenuLayout& layout, uint8_t entries, uint8_t selection, uint8_t key,
                      bool extended);

// Colours and shading from the menu style byte.
struct MenuLook {
  uint8_t MenuColour, BarColour;
  uint8_t LeftShade[20], RightShade[19];
};
MenuLook MenuLookFor(uint8_t style, bool colourScreen);

// Start-up: trailing blanks off every menu title, then all padded to the
// width of the widest.
void PrepareMenuTitles();
// The shared width of the menu titles.
uint8_t MenuTitleWidth();

// Steps of the menu before its keys: the style applied, the screen filled,
// frame, header, titles, the bar on MenuSelection and the prompt.
MenuLayout DrawSectionMenu(MenuLook& look);

// Shows the menu and the chosen section (or the page as it was after Esc);
// Q ends the program. On return the bars and the page are redrawn.
void SectionMenu();
