// What the terminal shows of the emulated screen: a grid of terminal cells.
//
// Text modes are drawn cell for cell (code page 437 as Unicode, the
// attribute's colours, blink and the monochrome underline).  Graphics modes
// are drawn in braille cells, two by four dots each: one dot a pixel when the
// terminal is large enough, otherwise one terminal cell per character cell of
// the mode, where a cell that reads back as a character shows that character
// and any other shows its pixels in braille.  Scaling down lights a dot when
// any pixel under it is lit, so one-pixel lines stay visible.  A terminal
// smaller than the screen's character grid gets a scaled view and a message
// on its last row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emu/video/video.h"
#include "host/terminal/tty.h"

namespace host {

struct TermCell {
  char32_t character = U' ';
  emu::Rgb foreground{170, 170, 170};
  emu::Rgb background{0, 0, 0};
  bool blink = false;
  bool underline = false;
  bool inverse = false;
  bool operator==(const TermCell&) const = default;
};

struct TermView {
  int columns = 0;
  int rows = 0;
  std::vector<TermCell> cells;  // row by row
  // Where the emulated screen is, in 0-based terminal cells (for the mouse).
  int screenLeft = 0;
  int screenTop = 0;
  int screenColumns = 0;
  int screenRows = 0;
  // The text cursor, in 0-based terminal cells.
  bool cursorShown = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  const TermCell& At(int row, int column) const { return cells[row * columns + column]; }
  TermCell& At(int row, int column) { return cells[row * columns + column]; }
};

// Braille patterns start at U+2800; bit n lights dot n + 1.
constexpr char32_t BrailleBase = 0x2800;
// The dot bits of a braille cell by column (0, 1) and row (0 to 3).
constexpr uint8_t BrailleDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

void BuildView(const emu::Video& video, TerminalSize size, TermView& view);

// The rows of a view as UTF-8 text, trailing blanks kept: for tests and for
// what is left on the terminal after the run.
std::string ViewRowText(const TermView& view, int row);

}  // namespace host
