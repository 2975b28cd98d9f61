// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal shows of the emulated screen: a grid of terminal cells,
// one for each character cell of the PC's screen, and the host's line on
// the terminal's last row.
//
// Text modes are drawn cell for cell (code page 437 as Unicode, the
// attribute's colours, blink and the monochrome underline).  In graphics
// modes a cell that reads back as a character (as a dump reads it) shows
// that character, any other shows its pixels in braille, two by four dots,
// a dot lit when any pixel under it is lit, so that one-pixel lines and the
// smallest figures stay visible.
//
// A terminal with fewer rows than the screen plus the host's line leaves
// out blank rows first, from the longest runs of them; when that is not
// enough it shows as many of the rows as fit and follows what changes, or
// what the person looks at with the host keys, and says on the host's line
// which rows it shows.  A terminal narrower than the screen shows, instead
// of the screen, what size it needs: the PC's letters are never cut.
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
  // The PC's row (0-based) that each terminal row shows, -1 for none; the
  // PC's columns start at the terminal's first.
  std::vector<int> sourceRows;
  // The PC's screen, in character cells (for the mouse).
  int screenColumns = 0;
  int screenRows = 0;
  // The text cursor, in 0-based terminal cells.
  bool cursorShown = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  const TermCell& At(int row, int column) const { return cells[row * columns + column]; }
  TermCell& At(int row, int column) { return cells[row * columns + column]; }
};

// What the view remembers from one picture to the next, when not all of the
// PC's rows fit: which it showed, and the rows as they were, to see which
// changed.
struct ViewFollow {
  int first = 0;  // the first shown of the rows that are not left out
  bool following = true;
  std::vector<std::vector<TermCell>> lastRows;
  // The host keys' look up (-1), look down (+1) or follow again (0).
  void Look(int direction);
  int lookSteps = 0;
};

// Braille patterns start at U+2800; bit n lights dot n + 1.
constexpr char32_t BrailleBase = 0x2800;
// The dot bits of a braille cell by column (0, 1) and row (0 to 3).
constexpr uint8_t BrailleDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// hostLine goes on the terminal's last row, whole when it fits beside the
// note of the rows shown.
void BuildView(const emu::Video& video, TerminalSize size, const std::string& hostLine,
               ViewFollow& follow, TermView& view);

// The rows of a view as UTF-8 text, trailing blanks kept: for tests.
std::string ViewRowText(const TermView& view, int row);

// The PC's text screen as UTF-8 lines, one a row, trailing blanks kept: what
// is left on the terminal after the run.
std::vector<std::string> ScreenLines(const emu::Video& video);

}  // namespace host
