// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/screen.h"

#include "pc/pc.h"
#include "stickmon/program_end.h"

namespace stickmon {

namespace {

constexpr uint8_t VideoInterrupt = 0x10;
// INT 10h services, in AH.
constexpr uint8_t ServiceSetMode = 0x00;
constexpr uint8_t ServiceCursorShape = 0x01;
constexpr uint8_t ServiceSetCursor = 0x02;
constexpr uint8_t ServiceScrollUp = 0x06;
constexpr uint8_t ServiceWriteCharacter = 0x09;
constexpr uint8_t ServiceGetMode = 0x0F;

// Cursor shape: scan lines, and the bit of the start line that hides it.
constexpr uint8_t CursorHiddenBit = 0x20;
constexpr uint8_t ColourCursorStart = 6;
constexpr uint8_t ColourCursorEnd = 7;
constexpr uint8_t MonoCursorStart = 11;
constexpr uint8_t MonoCursorEnd = 12;

// Character colours: on the graphics screen the foreground colour, in a
// text mode the attribute light grey on black.
constexpr uint8_t GraphicsForeground = 1;
constexpr uint8_t GraphicsBackground = 0;
constexpr uint8_t TextAttribute = 0x07;

constexpr int16_t MaxColumns = 80;
constexpr int16_t ScrollLastRow = 24;
constexpr int16_t ColumnLeftOut = 0;
constexpr int16_t VisibilityLeftOut = -1;
constexpr char Blank = ' ';
constexpr uint8_t DisplayPage = 0;

uint8_t StartupMode;
uint8_t CurrentMode;
int16_t Columns;
int16_t Row;
int16_t Column;
bool KeyLabelsShown;
bool CursorHidden;
// What the screen holds, as written through this unit.
char Cells[ScreenRows][MaxColumns];

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == ModeMonoText; }

uint8_t CharacterColour() { return IsTextMode(CurrentMode) ? TextAttribute : GraphicsForeground; }
uint8_t BlankColour() { return IsTextMode(CurrentMode) ? TextAttribute : GraphicsBackground; }

// The mode in force and its width, as the BIOS reports them.
void ReadMode() {
  pc::Registers r{};
  pc::SetHighByte(r.ax, ServiceGetMode);
  pc::Interrupt(VideoInterrupt, r);
  CurrentMode = static_cast<uint8_t>(pc::LowByte(r.ax) & 0x7F);
  Columns = pc::HighByte(r.ax);
  if (Columns > MaxColumns || Columns < 1) Columns = MaxColumns;
}

void SetBiosMode(uint8_t mode) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceSetMode, mode);
  pc::Interrupt(VideoInterrupt, r);
}

void SyncCursor() {
  pc::Registers r{};
  pc::SetHighByte(r.ax, ServiceSetCursor);
  pc::SetHighByte(r.bx, DisplayPage);
  r.dx = pc::MakeWord(static_cast<uint8_t>(Row - 1), static_cast<uint8_t>(Column - 1));
  pc::Interrupt(VideoInterrupt, r);
}

void SetCursorShape(bool hidden) {
  CursorHidden = hidden;
  const bool mono = CurrentMode == ModeMonoText;
  const uint8_t start = mono ? MonoCursorStart : ColourCursorStart;
  const uint8_t end = mono ? MonoCursorEnd : ColourCursorEnd;
  pc::Registers r{};
  pc::SetHighByte(r.ax, ServiceCursorShape);
  r.cx = pc::MakeWord(static_cast<uint8_t>(hidden ? (start | CursorHiddenBit) : start), end);
  pc::Interrupt(VideoInterrupt, r);
}

// Scrolls rows first to last (1-based) up by count lines; 0 blanks them.
void ScrollUp(int16_t first, int16_t last, uint8_t count) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceScrollUp, count);
  pc::SetHighByte(r.bx, BlankColour());
  r.cx = pc::MakeWord(static_cast<uint8_t>(first - 1), 0);
  r.dx = pc::MakeWord(static_cast<uint8_t>(last - 1), static_cast<uint8_t>(Columns - 1));
  pc::Interrupt(VideoInterrupt, r);
}

void BlankCells(int16_t row) {
  for (int16_t column = 0; column < MaxColumns; ++column) Cells[row][column] = Blank;
}

void ForgetCells() {
  for (int16_t row = 0; row < ScreenRows; ++row) BlankCells(row);
}

// A mode set has just cleared the screen and homed the cursor.
void ScreenWasCleared() {
  ForgetCells();
  Row = 1;
  Column = 1;
}

// The character goes to the cell at the cursor; the cursor stays.
void PutCharacter(char character, uint8_t colour) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceWriteCharacter, static_cast<uint8_t>(character));
  r.bx = pc::MakeWord(DisplayPage, colour);
  r.cx = 1;
  pc::Interrupt(VideoInterrupt, r);
  Cells[Row - 1][Column - 1] = character;
}

void WriteCharacter(char character) {
  PutCharacter(character, CharacterColour());
  if (Column >= Columns) {
    WriteLineEnd();
    return;
  }
  ++Column;
  SyncCursor();
}

int16_t TextLength(const char* text) {
  int16_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

void StartItem(int16_t length) {
  if (Column != 1 && Column + length - 1 > Columns) WriteLineEnd();
}

void WriteCharacters(const char* text) {
  for (int16_t i = 0; text[i] != '\0'; ++i) WriteCharacter(text[i]);
}

void AdvanceZone() {
  const int16_t nextZone = static_cast<int16_t>(((Column - 1) / ZoneWidth + 1) * ZoneWidth + 1);
  if (Columns - nextZone + 1 < ZoneWidth) {
    WriteLineEnd();
    return;
  }
  while (Column != nextZone) WriteCharacter(Blank);
}

void WriteSeparator(Separator separator) {
  switch (separator) {
    case Separator::ZoneAdvance:
      AdvanceZone();
      break;
    case Separator::None:
      break;
    case Separator::LineEnd:
      WriteLineEnd();
      break;
  }
}

// Column and visibility may be left out.
void MoveCursor(int16_t row, int16_t column, int16_t visibility) {
  const bool rowValid = row >= 1 && row <= ScreenRows && !(row == ScreenRows && KeyLabelsShown);
  const bool columnValid = column == ColumnLeftOut || (column >= 1 && column <= Columns);
  const bool visibilityValid = visibility >= VisibilityLeftOut && visibility <= 1;
  if (!rowValid || !columnValid || !visibilityValid) IllegalFunctionCall();
  Row = row;
  if (column != ColumnLeftOut) Column = column;
  SyncCursor();
  if (visibility != VisibilityLeftOut) SetCursorShape(visibility == 0);
}

}  // namespace

void StartScreen() {
  KeyLabelsShown = false;
  ReadMode();
  StartupMode = CurrentMode;
  if (!IsTextMode(CurrentMode)) {
    // A graphics start-up mode gives way to the text mode of its width.
    StartupMode = Columns <= 40 ? ModeText40 : ModeText80;
    SetBiosMode(StartupMode);
    ReadMode();
    if (CurrentMode != StartupMode) {
      SetBiosMode(ModeMonoText);
      ReadMode();
    }
    StartupMode = CurrentMode;
  }
  ClearScreen();
  SetCursorShape(true);
}

void RequestDisplayMode(uint8_t mode) {
  // Every adapter is asked.  One without the mode leaves the mode in force or,
  // as the monochrome adapter's BIOS does, sets its own mode 7 again: either
  // way the request is no error, and the screen is only cleared.
  SetBiosMode(mode);
  ReadMode();
  if (CurrentMode == mode) {
    ScreenWasCleared();
    return;
  }
  // A mode set again brings the cursor back in its normal shape.
  SetCursorShape(CursorHidden);
  ClearScreen();
}

void KeyLabelLineOff() { KeyLabelsShown = false; }

void ClearScreen() {
  ScrollUp(1, ScreenRows, 0);
  ScreenWasCleared();
  SyncCursor();
}

void PlaceCursor(int16_t row) { MoveCursor(row, ColumnLeftOut, VisibilityLeftOut); }

void PlaceCursor(int16_t row, int16_t column) {
  if (column == ColumnLeftOut) IllegalFunctionCall();
  MoveCursor(row, column, VisibilityLeftOut);
}

void PlaceCursor(int16_t row, int16_t column, int16_t visibility) {
  if (column == ColumnLeftOut || visibility == VisibilityLeftOut) IllegalFunctionCall();
  MoveCursor(row, column, visibility);
}

void WriteText(const char* text, Separator separator) {
  StartItem(TextLength(text));
  WriteCharacters(text);
  WriteSeparator(separator);
}

void WriteInteger(int16_t value, Separator separator) {
  // Sign position, up to five digits, the trailing blank.
  char digits[5];
  int16_t digitCount = 0;
  uint16_t magnitude = value < 0 ? static_cast<uint16_t>(0u - static_cast<uint16_t>(value))
                                 : static_cast<uint16_t>(value);
  do {
    digits[digitCount++] = static_cast<char>('0' + magnitude % 10);
    magnitude = static_cast<uint16_t>(magnitude / 10);
  } while (magnitude != 0);
  char item[8];
  int16_t length = 0;
  item[length++] = value < 0 ? '-' : Blank;
  while (digitCount > 0) item[length++] = digits[--digitCount];
  item[length++] = Blank;
  item[length] = '\0';
  WriteText(item, separator);
}

void WriteLineEnd() {
  Column = 1;
  if (Row >= ScrollLastRow) {
    // Row 25 stays where it is.
    ScrollUp(1, ScrollLastRow, 1);
    for (int16_t row = 0; row < ScrollLastRow - 1; ++row) {
      for (int16_t column = 0; column < MaxColumns; ++column)
        Cells[row][column] = Cells[row + 1][column];
    }
    BlankCells(ScrollLastRow - 1);
    Row = ScrollLastRow;
  } else {
    ++Row;
  }
  SyncCursor();
}

int16_t CursorColumn() { return Column; }

void RestoreStartupMode() {
  ReadMode();
  if (CurrentMode == StartupMode) return;
  const int16_t row = Row;
  const int16_t column = Column;
  SetBiosMode(StartupMode);
  ReadMode();
  Row = 1;
  Column = 1;
  SyncCursor();
  // A narrower start-up mode takes the rest of a row on the rows below, as
  // the screen would wrap it; what would fall below the last row is lost.
  bool shown = false;
  for (int16_t r = 1; r <= ScreenRows; ++r) {
    for (int16_t c = 1; c <= MaxColumns; ++c) {
      const char character = Cells[r - 1][c - 1];
      if (character == Blank) continue;
      const int16_t shownRow = static_cast<int16_t>(r + (c - 1) / Columns);
      if (shownRow > ScreenRows) continue;
      Row = shownRow;
      Column = static_cast<int16_t>((c - 1) % Columns + 1);
      SyncCursor();
      PutCharacter(character, TextAttribute);
      shown = true;
    }
  }
  if (shown) {
    Row = row;
    Column = column <= Columns ? column : Columns;
  } else {
    Row = 1;
    Column = 1;
  }
  SyncCursor();
}

void ShowCursor() { SetCursorShape(false); }

}  // namespace stickmon
