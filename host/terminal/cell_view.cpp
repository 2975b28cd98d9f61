#include "host/terminal/cell_view.h"

#include <algorithm>
#include <array>

#include "emu/video/font.h"
#include "emu/video/text_cells.h"
#include "host/utf8.h"

namespace host {

namespace {

constexpr int BrailleColumns = 2;
constexpr int BrailleRows = 4;
constexpr int CountedColours = 16;

char32_t Printable(uint8_t character) {
  const char32_t code = emu::Cp437ToUnicode(character);
  return code < U' ' || code == 0x7F ? U' ' : code;
}

// One dot's share of a range of pixels: part index of parts, at least one
// pixel, inside [begin, end).
void Share(int begin, int end, int part, int parts, int& from, int& to) {
  const int length = end - begin;
  from = begin + part * length / parts;
  to = begin + (part + 1) * length / parts;
  if (to <= from) to = from + 1;
  if (to > end) {
    to = end;
    from = std::max(begin, end - 1);
  }
}

// A braille cell showing the pixels [x0, x1) x [y0, y1): a dot is lit when
// any pixel under it is not colour 0; the cell takes the commonest lit colour.
TermCell BrailleCell(const emu::Video& video, int x0, int x1, int y0, int y1) {
  TermCell cell;
  cell.background = video.PaletteColour(0);
  std::array<int, CountedColours> counts{};
  int other = -1;
  uint8_t pattern = 0;
  for (int dotRow = 0; dotRow < BrailleRows; ++dotRow) {
    int fromY = 0;
    int toY = 0;
    Share(y0, y1, dotRow, BrailleRows, fromY, toY);
    for (int dotColumn = 0; dotColumn < BrailleColumns; ++dotColumn) {
      int fromX = 0;
      int toX = 0;
      Share(x0, x1, dotColumn, BrailleColumns, fromX, toX);
      for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
          const uint8_t value = video.Pixel(x, y);
          if (value == 0) continue;
          pattern |= BrailleDot[dotRow][dotColumn];
          if (value < CountedColours) {
            ++counts[value];
          } else if (other < 0) {
            other = value;
          }
        }
      }
    }
  }
  if (pattern == 0) return cell;
  cell.character = BrailleBase + pattern;
  const auto commonest = std::max_element(counts.begin(), counts.end());
  const int colour = *commonest > 0 ? static_cast<int>(commonest - counts.begin()) : other;
  cell.foreground = video.PaletteColour(static_cast<uint8_t>(colour));
  return cell;
}

TermCell TextCell(const emu::Video& video, const emu::VideoMode& mode, int row, int column) {
  const emu::CellLook look =
      emu::LookOfAttribute(mode, video.BlinkEnabled(), video.TextAttribute(row, column));
  TermCell cell;
  cell.character = Printable(video.TextCharacter(row, column));
  cell.foreground = video.PaletteColour(look.foreground);
  cell.background = video.PaletteColour(look.background);
  cell.blink = look.blinks;
  cell.underline = look.underline;
  return cell;
}

void SetArea(TermView& view, int columns, int rows) {
  view.screenLeft = 0;
  view.screenTop = 0;
  view.screenColumns = columns;
  view.screenRows = rows;
}

void DrawText(const emu::Video& video, const emu::VideoMode& mode, TermView& view, int columns,
              int rows) {
  SetArea(view, columns, rows);
  for (int row = 0; row < rows; ++row) {
    const int source = rows >= mode.rows ? row : row * mode.rows / rows;
    if (source >= mode.rows) continue;
    for (int column = 0; column < columns; ++column) {
      const int sourceColumn = columns >= mode.columns ? column : column * mode.columns / columns;
      if (sourceColumn >= mode.columns) continue;
      view.At(row, column) = TextCell(video, mode, source, sourceColumn);
    }
  }
}

void DrawBraille(const emu::Video& video, const emu::VideoMode& mode, TermView& view, int columns,
                 int rows) {
  SetArea(view, columns, rows);
  for (int row = 0; row < rows; ++row) {
    const int y0 = row * mode.height / rows;
    const int y1 = std::max(y0 + 1, (row + 1) * mode.height / rows);
    for (int column = 0; column < columns; ++column) {
      const int x0 = column * mode.width / columns;
      const int x1 = std::max(x0 + 1, (column + 1) * mode.width / columns);
      view.At(row, column) =
          BrailleCell(video, x0, std::min<int>(x1, mode.width), y0, std::min<int>(y1, mode.height));
    }
  }
}

void DrawGraphicsCells(const emu::Video& video, const emu::VideoMode& mode, TermView& view) {
  SetArea(view, mode.columns, mode.rows);
  for (int row = 0; row < mode.rows; ++row) {
    for (int column = 0; column < mode.columns; ++column) {
      const emu::GraphicsCell read = video.ReadGraphicsCell(row, column);
      TermCell& cell = view.At(row, column);
      cell.background = video.PaletteColour(0);
      if (read.kind == emu::GraphicsCell::Character) {
        cell.character = Printable(read.character);
        cell.foreground = video.PaletteColour(read.colour);
      } else if (read.kind == emu::GraphicsCell::Unrecognised) {
        const int x0 = column * mode.cellWidth;
        const int y0 = row * mode.cellHeight;
        cell = BrailleCell(video, x0, std::min<int>(x0 + mode.cellWidth, mode.width), y0,
                           std::min<int>(y0 + mode.cellHeight, mode.height));
      }
    }
  }
}

void DrawMessage(TermView& view, const std::string& message) {
  const int row = view.rows - 1;
  for (int column = 0; column < view.columns; ++column) {
    TermCell& cell = view.At(row, column);
    cell = TermCell{};
    cell.inverse = true;
    cell.character = column < static_cast<int>(message.size())
                         ? static_cast<char32_t>(static_cast<unsigned char>(message[column]))
                         : U' ';
  }
}

std::string TooSmallMessage(TerminalSize size, int columns, int rows) {
  return "terminal " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
         " is smaller than the PC screen's " + std::to_string(columns) + "x" +
         std::to_string(rows) + ": scaled view (Ctrl+] leaves)";
}

}  // namespace

void BuildView(const emu::Video& video, TerminalSize size, TermView& view) {
  const emu::VideoMode& mode = video.Mode();
  // The view is never larger than the picture needs (the braille picture
  // of a graphics mode, or the text grid, and a row for a message),
  // whatever size the terminal claims.
  const int neededColumns =
      mode.graphics
          ? std::max<int>((mode.width + BrailleColumns - 1) / BrailleColumns, mode.columns)
          : mode.columns;
  const int neededRows =
      mode.graphics ? std::max<int>((mode.height + BrailleRows - 1) / BrailleRows, mode.rows)
                    : mode.rows + 1;
  view.columns = std::clamp(size.columns, 1, neededColumns);
  view.rows = std::clamp(size.rows, 1, neededRows);
  view.cells.assign(static_cast<size_t>(view.columns) * view.rows, TermCell{});
  view.cursorShown = false;
  const bool gridFits = view.columns >= mode.columns && view.rows >= mode.rows;
  // Below the grid's size one row is left for the message.
  const int scaledRows = std::max(view.rows - 1, 1);
  if (!mode.graphics) {
    if (gridFits) {
      DrawText(video, mode, view, mode.columns, mode.rows);
      view.cursorShown = video.CursorVisible();
      view.cursorRow = video.CursorRow();
      view.cursorColumn = video.CursorColumn();
    } else {
      DrawText(video, mode, view, std::min<int>(view.columns, mode.columns),
               std::min(scaledRows, static_cast<int>(mode.rows)));
      if (view.rows > 1) DrawMessage(view, TooSmallMessage(size, mode.columns, mode.rows));
    }
    return;
  }
  const int fullColumns = (mode.width + BrailleColumns - 1) / BrailleColumns;
  const int fullRows = (mode.height + BrailleRows - 1) / BrailleRows;
  if (view.columns >= fullColumns && view.rows >= fullRows) {
    DrawBraille(video, mode, view, fullColumns, fullRows);
  } else if (gridFits) {
    DrawGraphicsCells(video, mode, view);
  } else {
    DrawBraille(video, mode, view, view.columns, scaledRows);
    if (view.rows > 1) DrawMessage(view, TooSmallMessage(size, mode.columns, mode.rows));
  }
}

std::string ViewRowText(const TermView& view, int row) {
  std::string text;
  for (int column = 0; column < view.columns; ++column) {
    AppendUtf8(text, view.At(row, column).character);
  }
  return text;
}

}  // namespace host
