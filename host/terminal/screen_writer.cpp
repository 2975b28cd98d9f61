// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/screen_writer.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "host/common/utf8.h"

namespace host {

namespace {

// The PC's 16 colours in ANSI order (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones): ANSI colour n is PC colour
// AnsiToPc[n].
constexpr std::array<emu::Rgb, 16> AnsiColours = {{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};
constexpr int BrightColours = 8;
// The adapter's colours differ from a terminal's defaults, so every cell is
// written with its own colours, even a blank one.

struct Pen {
  emu::Rgb foreground{};
  emu::Rgb background{};
  bool blink = false;
  bool underline = false;
  bool inverse = false;
  // False until the first SetPen, so the first written cell sends its attributes even when it
  // equals these defaults.
  bool known = false;
};

// Appends only the parameters; SetPen supplies the opening ESC [, the separators and the final m.
void AppendColour(std::string& out, emu::Rgb colour, bool background, ColourDepth depth) {
  if (depth == ColourDepth::TrueColour) {
    out += background ? "48;2;" : "38;2;";
    out +=
        std::to_string(colour.r) + ";" + std::to_string(colour.g) + ";" + std::to_string(colour.b);
    return;
  }
  const int ansi = NearestAnsiColour(colour);
  // Bright colours have codes of their own, 60 higher: ANSI colour 12 as a background gives 40 +
  // 60 + 4 = 104.
  const int base = (background ? 40 : 30) + (ansi >= BrightColours ? 60 : 0);
  out += std::to_string(base + ansi % BrightColours);
}

void SetPen(std::string& out, Pen& pen, const TermCell& cell, ColourDepth depth) {
  const bool same = pen.known && pen.foreground == cell.foreground &&
                    pen.background == cell.background && pen.blink == cell.blink &&
                    pen.underline == cell.underline && pen.inverse == cell.inverse;
  if (same) return;
  // The leading 0 clears blink, underline and inverse left by an earlier cell; it drops the
  // colours too, so they are sent again below.
  out += "\x1b[0;";
  if (cell.blink) out += "5;";
  if (cell.underline) out += "4;";
  // An inverse cell swaps the terminal's default colours, which the 0 has just brought back; its
  // own colours are not sent.
  if (cell.inverse) {
    out += "7m";
  } else {
    AppendColour(out, cell.foreground, false, depth);
    out += ';';
    AppendColour(out, cell.background, true, depth);
    out += 'm';
  }
  pen = Pen{cell.foreground, cell.background, cell.blink, cell.underline, cell.inverse, true};
}

}  // namespace

ColourDepth DetectColourDepth() {
  const char* colourTerm = std::getenv("COLORTERM");
  if (colourTerm == nullptr) return ColourDepth::Sixteen;
  const std::string_view value(colourTerm);
  return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Sixteen;
}

int NearestAnsiColour(emu::Rgb colour) {
  int best = 0;
  // Above the largest distance between 8-bit colours, 3 * 255 * 255 = 195075, so index 0 is taken
  // first; on a tie the lower index stays.
  int bestDistance = 1 << 30;
  for (int index = 0; index < static_cast<int>(AnsiColours.size()); ++index) {
    const int dr = colour.r - AnsiColours[index].r;
    const int dg = colour.g - AnsiColours[index].g;
    const int db = colour.b - AnsiColours[index].b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = index;
    }
  }
  return best;
}

std::string UpdateSequence(const TermView& previous, const TermView& view, ColourDepth depth) {
  std::string out;
  const bool whole = previous.columns != view.columns || previous.rows != view.rows ||
                     previous.cells.size() != view.cells.size();
  // Starts unknown on each call, so an update relies on no colours left by an earlier one.
  Pen pen;
  // Attributes are reset first because many terminals fill erased cells with the current
  // background.
  if (whole) out += "\x1b[0m\x1b[2J";
  for (int row = 0; row < view.rows; ++row) {
    // -1 matches no column, so the first cell written in a row gets a cursor move and nothing
    // depends on wrapping at the right edge.
    int nextColumn = -1;  // where the terminal's cursor stands after the last write
    for (int column = 0; column < view.columns; ++column) {
      const TermCell& cell = view.At(row, column);
      // whole is tested first, so previous is not indexed when its size differs.
      if (!whole && cell == previous.At(row, column)) continue;
      if (column != nextColumn) {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
      }
      SetPen(out, pen, cell, depth);
      AppendUtf8(out, cell.character);
      nextColumn = column + 1;
    }
  }
  // Writing cells moves the cursor, so any output ends by placing it again or hiding it; with no
  // change the result is empty.
  if (!out.empty() || previous.cursorShown != view.cursorShown ||
      previous.cursorRow != view.cursorRow || previous.cursorColumn != view.cursorColumn) {
    if (view.cursorShown) {
      out += "\x1b[" + std::to_string(view.cursorRow + 1) + ";" +
             std::to_string(view.cursorColumn + 1) + "H\x1b[?25h";
    } else {
      out += "\x1b[?25l";
    }
  }
  return out;
}

}  // namespace host
