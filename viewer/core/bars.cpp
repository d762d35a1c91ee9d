/*
 * Builds the rows above and below the text from the viewer's state and keeps them current as the
 * reader moves. DrawBars paints both rows whole and ends in ShowPosition, which fills in the
 * changing parts, the figures and the section title. The bottom row has three possible contents
 * and ShowPosition settles which one shows: a status message until KeysRead moves on, else the
 * standing message, else the bar with its figures.
 */
#include "viewer/core/bars.h"

#include <cmath>

#include "pc/text/text_geometry.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"

namespace {

constexpr int kTitleColumns = 64;
constexpr int kOutputChoiceColumns = 19;
constexpr uint8_t kSectionTitleLeft = 23;
constexpr uint8_t kSectionTitleRight = 64;
constexpr uint8_t kPositionColumn = 4;
constexpr uint8_t kSectionSign = 0x15;
constexpr uint8_t kUpArrow = 0x18;
constexpr uint8_t kDownArrow = 0x19;

constexpr uint8_t kStandingOnColour = 0x4E;  // yellow on red
constexpr uint8_t kStandingOnMono = 0x70;

const char* const kInfoWithMenu = " <I>nfo, <M>enu ";
const char* const kInfoOnly = "         <I>nfo ";

// The status bar's output choice for each value of the output options.
const char* const kOutputChoices[] = {"", "<P>rint, ", "<T>o file,", "<P>rint, <T>o file,"};

// The value indexes the table, so one above the maximum gives an empty text instead of a read past
// the end.
const char* OutputChoice(uint8_t options) {
  return options <= kMaxOutputOptions ? kOutputChoices[options] : "";
}

// The section that holds CurrentLine: the first whose successor starts after it.
uint8_t CurrentSection(uint8_t entries) {
  // With sections starting at 1, 50 and 120 and CurrentLine 60, i = 1 fails because 50 is not
  // after 60, and i = 2 is the answer because 120 is. If no successor starts later, it is the last
  // section.
  for (int i = 1; i <= entries - 1; ++i)
    if (SectionStart(i + 1) > Viewer->CurrentLine) return static_cast<uint8_t>(i);
  return entries;
}

}  // namespace

ShortString StatusBarText() {
  ShortString s;
  AppendText(s, " L: ");
  // A gap for the figures, which ShowPosition writes over it from column 4.
  AppendRepeated(s, ' ', 10);
  Append(s, kUpArrow);
  Append(s, '/');
  Append(s, kDownArrow);
  AppendText(s, ", ");
  AppendText(s, "PgUp/Dn,Hm,End, <F>ind, <R>epeat, ");
  int before = s.Length;
  AppendText(s, OutputChoice(OutputOptions()));
  // Padding the choice to 19 columns keeps <Q>uit in place: 53 characters before it, 19 here and 8
  // after make 80.
  AppendRepeated(s, ' ', kOutputChoiceColumns - (s.Length - before));
  AppendText(s, " <Q>uit ");
  return s;
}

void DrawBars() {
  // This redraw paints over a status message, so ShowPosition must not go on treating one as shown
  // and withhold the figures.
  Viewer->StatusMessageShown = false;
  ShortString title;
  AppendString(title, IssueTitle());
  AppendRepeated(title, ' ', kTitleColumns - title.Length);
  AppendText(title, MenuEntryCount() >= 1 ? kInfoWithMenu : kInfoOnly);
  PutText(1, 1, Viewer->StatusAttr, title);
  WriteCentred(1, pc::kTextColumns, Viewer->ScreenRows, Viewer->StatusAttr, StatusBarText());
  ShowPosition();
}

void ShowStatusMessage(const ShortString& text) {
  ShortString row = Left(text, pc::kTextColumns);
  AppendRepeated(row, ' ', pc::kTextColumns - row.Length);
  PutText(1, Viewer->ScreenRows, Viewer->StatusAttr, row);
  Viewer->StatusMessageShown = true;
  // ShowPosition compares this count with the current one; a difference means that a key has been
  // read since.
  Viewer->StatusMessageKeys = Keyboard->KeysRead;
}

void ShowStandingMessage(const ShortString& text) {
  Viewer->StandingMessage = Convert<80>(Left(text, pc::kTextColumns));
  ShowPosition();
}

void ClearStandingMessage() {
  if (Viewer->StandingMessage.Length == 0) return;
  Clear(Viewer->StandingMessage);
  WriteCentred(1, pc::kTextColumns, Viewer->ScreenRows, Viewer->StatusAttr, StatusBarText());
  ShowPosition();
}

void ShowPosition() {
  bool keepMessage = false;
  if (Viewer->StatusMessageShown) {
    keepMessage = Keyboard->KeysRead == Viewer->StatusMessageKeys;
    if (!keepMessage) {
      Viewer->StatusMessageShown = false;
      WriteCentred(1, pc::kTextColumns, Viewer->ScreenRows, Viewer->StatusAttr, StatusBarText());
    }
  }
  if (!keepMessage && Viewer->StandingMessage.Length > 0) {
    ShortString row = Convert<255>(Viewer->StandingMessage);
    AppendRepeated(row, ' ', pc::kTextColumns - row.Length);
    PutText(1, Viewer->ScreenRows, IsColourScreen() ? kStandingOnColour : kStandingOnMono, row);
    keepMessage = true;  // the figures stay hidden behind it
  }
  uint32_t lines = Viewer->LineCount;
  // The two bars take two rows: with 25 rows and TopOffset 40 the last shown line is 40 + 25 - 2 =
  // 63. A short issue is held to its line count.
  uint32_t last = Viewer->TopOffset + Viewer->ScreenRows - 2u;
  if (last > lines) last = lines;
  // Halves round away from zero, as the figure has always been shown.
  uint32_t percent = lines ? static_cast<uint32_t>(std::lround(last * 100.0 / lines)) : 0;
  ShortString figures = NumberText(last, 5);
  AppendString(figures, NumberText(percent, 4));
  Append(figures, '%');
  if (!keepMessage) PutText(kPositionColumn, Viewer->ScreenRows, Viewer->StatusAttr, figures);

  uint8_t entries = MenuEntryCount();
  // With no entries CurrentSection would return 0, and menu titles are numbered from 1.
  if (entries == 0) return;
  ShortString section;
  Append(section, kSectionSign);
  Append(section, '-');
  AppendString(section, MenuTitle(CurrentSection(entries)));
  WriteCentred(kSectionTitleLeft, kSectionTitleRight, 1, Viewer->StatusAttr, section);
}
