// SPDX-License-Identifier: GPL-2.0-or-later
// The character screen the monitor writes on: 25 rows, 1-based rows and
// columns, a cursor at which every write begins, print zones of 14 columns,
// all through the video BIOS (INT 10h), also on the 640 x 200 graphics
// screen.
//
// Rows 1 to 24 scroll; row 25 never does.  The screen keeps its own copy of
// the characters it wrote, so that the program end can show them again after
// the start-up mode has been selected (which clears the screen).
#ifndef STICKMON_SCREEN_H
#define STICKMON_SCREEN_H

#include <stdint.h>

namespace stickmon {

constexpr int16_t ScreenRows = 25;
constexpr int16_t ZoneWidth = 14;

// BIOS video modes the monitor deals with.
constexpr uint8_t ModeText40 = 0;    // 40 x 25 text
constexpr uint8_t ModeText80 = 2;    // 80 x 25 text
constexpr uint8_t ModeMonitor = 6;   // 640 x 200, two colours, 80 x 25 cells of 8 x 8
constexpr uint8_t ModeMonoText = 7;  // 80 x 25 monochrome text

// What follows an item.
enum class Separator : uint8_t {
  ZoneAdvance,  // blanks to the next zone start, or a line end near the right edge
  None,
  LineEnd,
};

// Program start-up: records the start-up mode (a graphics mode is replaced by
// the text mode of its width), clears the screen and hides the cursor.
void StartScreen();

// Asks the BIOS for a video mode.  When the mode read back is another (a
// monochrome adapter stays in mode 7), the screen keeps that mode and is only
// cleared with the cursor homed.
void RequestDisplayMode(uint8_t mode);

// The function-key label line off: row 25 may be written.
void KeyLabelLineOff();

// Blanks every row over the full width and homes the cursor.
void ClearScreen();

// Row 1 to 25, column 1 to the width; the column may be left out.
// Visibility 0 hides the text cursor, 1 shows it.  A value out of range ends
// the program with "Illegal function call"; so does row 25 while the label
// line is shown.
void PlaceCursor(int16_t row);
void PlaceCursor(int16_t row, int16_t column);
void PlaceCursor(int16_t row, int16_t column, int16_t visibility);

// Items: a text as it stands, or an integer as its sign position (blank or
// minus), its digits and one blank.  An item that does not fit in the rest
// of the line starts on the next one, unless the cursor is in column 1.
void WriteText(const char* text, Separator separator);
void WriteInteger(int16_t value, Separator separator);
// The cursor to column 1 of the next row; from row 24 or 25 rows 1 to 24
// scroll up and the cursor goes to row 24.
void WriteLineEnd();

int16_t CursorColumn();

// Selects the start-up mode again if another is in force, and then shows
// again what the screen held, the cursor where it stood; on a narrower
// screen the part of a row beyond its width continues on the rows below.
// Nothing is shown again for a screen that had been cleared: the cursor
// stays home.
void RestoreStartupMode();

// The text cursor visible in the normal shape of the mode.
void ShowCursor();

}  // namespace stickmon

#endif
