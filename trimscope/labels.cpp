// SPDX-License-Identifier: GPL-2.0-or-later
#include "trimscope/labels.h"

#include "trimscope/console.h"

namespace trimscope {

namespace {

// The same limit as in the text output, so the length measured here is the length written.
constexpr int16_t LongestText = 255;

int16_t TextLength(const char* text) {
  int16_t length = 0;
  while (length < LongestText && text[length] != '\0') length = static_cast<int16_t>(length + 1);
  return length;
}

}  // namespace

void WriteCentered(const char* text, int16_t row, int16_t background, int16_t foreground) {
  const ConsoleWindowRect window = ConsoleWindow();
  // For a window from 0 to 79 half is 40, so an 8-character text starts at column 36 and ends at
  // 43.
  const auto half = static_cast<int16_t>((window.Right - window.Left + 2) / 2);
  const auto column = static_cast<int16_t>(half - TextLength(text) / 2);
  WriteAt(text, column, row, background, foreground);
}

void WriteAt(const char* text, int16_t column, int16_t row, int16_t background,
             int16_t foreground) {
  // Colours come first because WriteText draws with the attribute in force when it flushes.
  SetTextForeground(foreground);
  SetTextBackground(background);
  PlaceCursor(column, row);
  WriteText(text);
}

}  // namespace trimscope
