// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/cell_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "emu/video/font.h"
#include "emu/video/text_cells.h"
#include "host/common/utf8.h"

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

// One row of the PC's screen as terminal cells, one a character cell.
void PcRow(const emu::Video& video, const emu::VideoMode& mode, int row,
           std::vector<TermCell>& cells) {
  cells.assign(mode.columns, TermCell{});
  for (int column = 0; column < mode.columns; ++column) {
    TermCell& cell = cells[column];
    if (!mode.graphics) {
      cell = TextCell(video, mode, row, column);
      continue;
    }
    const emu::GraphicsCell read = video.ReadGraphicsCell(row, column);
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

// The rows to show when only room of them fit: a row that repeats the one
// above it (a blank row under a blank one, the sides of a box) shows
// nothing new, so such rows go first, from the longest runs, the lowest of
// equal ones.  All rows when they fit; more than room when every row
// differs from the one above.
std::vector<int> RowsThatFit(const std::vector<std::vector<TermCell>>& rows, int room) {
  struct Run {
    int start;
    int length;
    int kept;
  };
  std::vector<Run> runs;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (!runs.empty() && rows[row] == rows[row - 1]) {
      ++runs.back().length;
      ++runs.back().kept;
    } else {
      runs.push_back(Run{row, 1, 1});
    }
  }
  for (int excess = static_cast<int>(rows.size()) - room; excess > 0; --excess) {
    Run* longest = nullptr;
    for (Run& run : runs) {
      if (run.kept > 1 && (longest == nullptr || run.kept >= longest->kept)) longest = &run;
    }
    if (longest == nullptr) break;
    --longest->kept;
  }
  std::vector<int> kept;
  for (const Run& run : runs) {
    for (int i = 0; i < run.kept; ++i) kept.push_back(run.start + i);
  }
  return kept;
}

// The first of kept to show in room rows: where the person looked, or so
// that the rows that changed since the last picture are shown, the top
// ones first.
int FirstShown(const std::vector<std::vector<TermCell>>& rows, const std::vector<int>& kept,
               int room, ViewFollow& follow) {
  const int last = static_cast<int>(kept.size()) - room;
  if (follow.lookSteps != 0) {
    follow.following = false;
    follow.first += follow.lookSteps * std::max(room / 2, 1);
    follow.lookSteps = 0;
  } else if (follow.lastRows.size() != rows.size()) {
    follow.first = 0;
  } else if (follow.following) {
    int top = -1;
    int bottom = -1;
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
      if (rows[kept[i]] == follow.lastRows[kept[i]]) continue;
      if (top < 0) top = i;
      bottom = i;
    }
    if (top >= 0) {
      if (bottom >= follow.first + room) follow.first = bottom - room + 1;
      if (top < follow.first) follow.first = top;
    }
  }
  follow.first = std::clamp(follow.first, 0, last);
  return follow.first;
}

// The host's line on the last row, in reverse video.
void DrawHostLine(TermView& view, const std::string& hostLine, const std::string& note) {
  std::string text = hostLine;
  if (!note.empty()) {
    const std::string both = hostLine + " | " + note;
    if (static_cast<int>(both.size()) <= view.columns) text = both;
  }
  const int row = view.rows - 1;
  for (int column = 0; column < view.columns; ++column) {
    TermCell& cell = view.At(row, column);
    cell = TermCell{};
    cell.inverse = true;
    cell.character = column < static_cast<int>(text.size())
                         ? static_cast<char32_t>(static_cast<unsigned char>(text[column]))
                         : U' ';
  }
}

// Words of text filled into lines of at most width characters.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::exchange(line, {}));
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Instead of a screen with letters cut off: the size that it needs.
void DrawSizeNote(TermView& view, int columns, const std::string& hostLine) {
  const std::string note = "The PC's screen is " + std::to_string(columns) +
                           " columns wide and this terminal " + std::to_string(view.columns) +
                           ": make it at least " + std::to_string(columns) +
                           " columns wide to see the screen.";
  std::vector<std::string> lines = Wrapped(note, view.columns);
  lines.emplace_back();
  for (const std::string& line : Wrapped(hostLine, view.columns)) lines.push_back(line);
  for (int row = 0; row < view.rows && row < static_cast<int>(lines.size()); ++row) {
    for (int column = 0; column < static_cast<int>(lines[row].size()); ++column) {
      view.At(row, column).character = static_cast<unsigned char>(lines[row][column]);
    }
  }
}

}  // namespace

void ViewFollow::Look(int direction) {
  if (direction == 0) {
    following = true;
    lookSteps = 0;
  } else {
    lookSteps += direction;
  }
}

void BuildView(const emu::Video& video, TerminalSize size, const std::string& hostLine,
               ViewFollow& follow, TermView& view) {
  const emu::VideoMode& mode = video.Mode();
  // The view is never larger than the screen's grid and the host's row,
  // whatever size the terminal claims.
  view.columns = std::clamp(size.columns, 1, static_cast<int>(mode.columns));
  view.rows = std::clamp(size.rows, 1, mode.rows + 1);
  view.cells.assign(static_cast<size_t>(view.columns) * view.rows, TermCell{});
  view.sourceRows.assign(view.rows, -1);
  view.cursorShown = false;
  view.screenColumns = mode.columns;
  view.screenRows = mode.rows;
  if (size.columns < mode.columns) {
    DrawSizeNote(view, mode.columns, hostLine);
    follow.lastRows.clear();
    return;
  }
  std::vector<std::vector<TermCell>> rows(mode.rows);
  for (int row = 0; row < mode.rows; ++row) PcRow(video, mode, row, rows[row]);
  const bool hostRow = view.rows > 1;
  const int room = hostRow ? view.rows - 1 : 1;
  const std::vector<int> kept = RowsThatFit(rows, room);
  const int shown = std::min(room, static_cast<int>(kept.size()));
  int first = 0;
  std::string note;
  if (static_cast<int>(kept.size()) > room) {
    first = FirstShown(rows, kept, room, follow);
    note = "rows " + std::to_string(kept[first] + 1) + "-" +
           std::to_string(kept[first + shown - 1] + 1) + "/" + std::to_string(mode.rows) +
           (follow.following ? " PgUp PgDn" : " f follows");
  }
  for (int i = 0; i < shown; ++i) {
    const int source = kept[first + i];
    view.sourceRows[i] = source;
    std::copy(rows[source].begin(), rows[source].end(), view.cells.begin() + i * view.columns);
    if (!mode.graphics && video.CursorVisible() && source == video.CursorRow()) {
      view.cursorShown = true;
      view.cursorRow = i;
      view.cursorColumn = video.CursorColumn();
    }
  }
  follow.lastRows = std::move(rows);
  if (hostRow) DrawHostLine(view, hostLine, note);
}

std::string ViewRowText(const TermView& view, int row) {
  std::string text;
  for (int column = 0; column < view.columns; ++column) {
    AppendUtf8(text, view.At(row, column).character);
  }
  return text;
}

}  // namespace host

namespace host {

std::vector<std::string> ScreenLines(const emu::Video& video) {
  const emu::VideoMode& mode = video.Mode();
  std::vector<std::string> lines;
  std::vector<TermCell> cells;
  for (int row = 0; row < mode.rows; ++row) {
    PcRow(video, mode, row, cells);
    std::string line;
    for (const TermCell& cell : cells) AppendUtf8(line, cell.character);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace host
