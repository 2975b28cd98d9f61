// SPDX-License-Identifier: GPL-2.0-or-later
// Screens as colour numbers, cell by cell: the emulated PC's screenshots
// (indexed PNGs whose palette index is the colour) and DOSBox's captures
// (RGB, each pixel taken as the mode colour nearest to it, every doubled line
// taken once), compared and read as text through the BIOS fonts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "emu/video/font.h"

namespace harness {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> colours;  // row by row
  std::vector<Rgb> palette;      // the colour numbers' colours
  uint8_t At(int x, int y) const {
    return colours[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  bool operator==(const ColourPicture&) const = default;
};

// An indexed PNG as it stands; false with the reason in error.
bool ReadIndexedPng(const std::filesystem::path& path, ColourPicture& picture, std::string& error);

// A capture in the colours of palette at the given size: a capture of twice
// the height must repeat every line, which is then taken once.
bool ReadCapture(const std::filesystem::path& path, const std::vector<Rgb>& palette, int width,
                 int height, ColourPicture& picture, std::string& error);

// The character cells of a screen.
struct CellGrid {
  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
};

// The width and height of a PNG; 0 and 0 when unreadable.
struct PngSize {
  int width = 0;
  int height = 0;
};
PngSize SizeOfPng(const std::filesystem::path& path);

// A screen of 9-dot cells as 8-dot cells: the ninth dot of each cell left
// out (it only repeats the eighth or shows the background).
ColourPicture EightDotCells(const ColourPicture& picture, const CellGrid& grid);

// The character a cell shows through font: its glyph in one colour over
// another, blank for one colour alone, '?' otherwise.  0-based row, column.
char CellCharacter(const ColourPicture& picture, const CellGrid& grid, int row, int column,
                   const emu::Font& font);
std::string RowText(const ColourPicture& picture, const CellGrid& grid, int row,
                    const emu::Font& font);

// The cells in which two pictures of one grid differ: "row R column C:
// DOSBox 'a' emulated 'b' (N pixels)" for each, 1-based, up to a limit; ""
// when equal.  On a text screen (cursorRow, cursorColumn 0-based; -1: a
// graphics screen) the blinking cursor's cells are left out: the emulated
// cursor's cell, and up to cursorCells cells that differ only in the lines
// where a cursor shows, their bottom quarter (DOSBox's cursor, which may
// stand elsewhere at the moment of a capture while the program writes).
std::string CellDifferences(const ColourPicture& dosbox, const ColourPicture& emulated,
                            const CellGrid& grid, const emu::Font& font, int cursorRow = -1,
                            int cursorColumn = -1, int cursorCells = 1);

}  // namespace harness
