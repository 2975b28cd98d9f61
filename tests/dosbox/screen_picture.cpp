// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dosbox/screen_picture.h"

#include <png.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

namespace harness {

namespace {

// Turns PNG files into pictures of colour numbers and compares two such pictures cell by cell.
// Both PNG readers go through one decoder that yields either palette indices or RGB triples; an
// indexed screenshot is kept as it stands, while a capture is mapped pixel by pixel onto a given
// palette, so that both sides end up in the same numbering. The comparison walks a character grid
// over the two pictures and names each differing cell by matching its pixels against font glyphs.
// Pixel access is unchecked, so the grid must fit inside both pictures.
constexpr int ListedCells = 24;

struct PngFile {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> samples;  // an index, or R, G, B, per pixel
  std::vector<Rgb> palette;
};

// Fills samples with one byte per pixel for a palette PNG and three for any other type; callers
// must look at indexed before they compute an offset.
bool ReadPng(const std::filesystem::path& path, PngFile& file, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so a damaged file met in any later call ends in
  // this branch, which frees both structs; the file itself is closed by its unique_ptr.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not a readable PNG: " + path.string();
    return false;
  }
  png_init_io(png, in.get());
  png_read_info(png, info);
  file.width = static_cast<int>(png_get_image_width(png, info));
  file.height = static_cast<int>(png_get_image_height(png, info));
  const int type = png_get_color_type(png, info);
  file.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (file.indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) {
      file.palette.push_back(Rgb{colours[i].red, colours[i].green, colours[i].blue});
    }
    // Spreads 1, 2 and 4 bit indices to a byte each, so that a sample can be used directly as a
    // palette index.
    png_set_packing(png);
  } else {
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(png);
    }
    png_set_strip_alpha(png);
    png_set_strip_16(png);
  }
  // Must follow the transformations above and come before the row size is asked for: a 320 pixel
  // row of 4 bit indices is 160 bytes in the file but 320 once unpacked.
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  file.samples.resize(stride * static_cast<size_t>(file.height));
  std::vector<png_bytep> rows;
  for (int y = 0; y < file.height; ++y)
    rows.push_back(&file.samples[stride * static_cast<size_t>(y)]);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The smallest squared RGB distance wins. The comparison is strict, so of several equal palette
// colours the lowest number is returned, even where the emulated screen uses a higher one;
// CellDifferences therefore compares colours, not numbers.
uint8_t Nearest(const Rgb& colour, const std::vector<Rgb>& palette) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = colour.r - palette[i].r;
    const int dg = colour.g - palette[i].g;
    const int db = colour.b - palette[i].b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

bool ReadIndexedPng(const std::filesystem::path& path, ColourPicture& picture, std::string& error) {
  PngFile file;
  if (!ReadPng(path, file, error)) return false;
  if (!file.indexed) {
    error = "not an indexed PNG: " + path.string();
    return false;
  }
  picture = ColourPicture{file.width, file.height, std::move(file.samples), file.palette};
  return true;
}

// A wrong size leaves picture untouched, but a line that fails to repeat leaves it partly filled,
// so it is of use only when the result is true.
bool ReadCapture(const std::filesystem::path& path, const std::vector<Rgb>& palette, int width,
                 int height, ColourPicture& picture, std::string& error) {
  PngFile file;
  if (!ReadPng(path, file, error)) return false;
  if (file.width != width || (file.height != height && file.height != 2 * height)) {
    error = path.string() + " is " + std::to_string(file.width) + " x " +
            std::to_string(file.height) + ", the emulated screen " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  const int step = file.height / height;
  auto rgb = [&](int x, int y) {
    const size_t at =
        static_cast<size_t>(y) * static_cast<size_t>(file.width) + static_cast<size_t>(x);
    if (file.indexed) return file.palette.at(file.samples[at]);
    return Rgb{file.samples[at * 3], file.samples[at * 3 + 1], file.samples[at * 3 + 2]};
  };
  picture = ColourPicture{width, height, {}, palette};
  picture.colours.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Remembers the palette number of each colour met, so the palette is searched once per distinct
  // colour instead of once per pixel.
  std::map<uint32_t, uint8_t> mapped;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb colour = rgb(x, y * step);
      if (step == 2 && !(rgb(x, y * step + 1) == colour)) {
        error = path.string() + ": line " + std::to_string(y * step + 1) +
                " does not repeat the line above it";
        return false;
      }
      const uint32_t key = static_cast<uint32_t>(colour.r << 16 | colour.g << 8 | colour.b);
      auto found = mapped.find(key);
      if (found == mapped.end()) found = mapped.emplace(key, Nearest(colour, palette)).first;
      picture.colours.push_back(found->second);
    }
  }
  return true;
}

PngSize SizeOfPng(const std::filesystem::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  unsigned char header[24] = {};
  if (!in || std::fread(header, 1, sizeof header, in.get()) != sizeof header) return {};
  // The signature, then the IHDR chunk: its length, its type, the width and
  // the height.
  auto number = [&](int at) {
    // PNG stores its numbers high byte first: the bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. The
    // width starts at 16, after 8 bytes of signature, 4 of length and 4 of type.
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return PngSize{number(16), number(20)};
}

ColourPicture EightDotCells(const ColourPicture& picture, const CellGrid& grid) {
  ColourPicture narrow{grid.columns * 8, picture.height, {}, picture.palette};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // With 9-dot cells x = 8 is dropped and x = 9 starts the next cell, so 720 pixels become
      // 640. Cells already 8 wide pass unchanged.
      if (x % grid.cellWidth < 8) narrow.colours.push_back(picture.At(x, y));
    }
  }
  return narrow;
}

char CellCharacter(const ColourPicture& picture, const CellGrid& grid, int row, int column,
                   const emu::Font& font) {
  const int left = column * grid.cellWidth;
  const int top = row * grid.cellHeight;
  const uint8_t first = picture.At(left, top);
  // -1 means no second colour yet; 0 would not do, being a valid colour number.
  int second = -1;
  for (int y = 0; y < grid.cellHeight; ++y) {
    for (int x = 0; x < grid.cellWidth; ++x) {
      const uint8_t colour = picture.At(left + x, top + y);
      if (colour == first) continue;
      if (second < 0) second = colour;
      if (colour != second) return '?';
    }
  }
  if (second < 0) return ' ';
  // Either colour may be the glyph's.
  for (const int foreground : {second, static_cast<int>(first)}) {
    for (int character = 0; character < 256; ++character) {
      const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(character));
      bool same = true;
      for (int y = 0; y < grid.cellHeight && same; ++y) {
        // Cell lines below the font's height must be all background to match.
        const uint8_t bits = y < font.height ? glyph[y] : 0;
        for (int x = 0; x < 8 && same; ++x) {
          const bool lit = picture.At(left + x, top + y) == foreground;
          // Bit 7 is the leftmost dot: a glyph byte of 0x18 lights x = 3 and x = 4.
          same = lit == ((bits & (0x80 >> x)) != 0);
        }
      }
      if (same && character >= 0x20 && character < 0x7F) return static_cast<char>(character);
      // The glyph is in the font but its code is outside printable ASCII, so '#' tells it apart
      // from '?', which matches no glyph.
      if (same) return '#';
    }
  }
  return '?';
}

std::string RowText(const ColourPicture& picture, const CellGrid& grid, int row,
                    const emu::Font& font) {
  std::string text;
  for (int column = 0; column < grid.columns; ++column) {
    text += CellCharacter(picture, grid, row, column, font);
  }
  return text;
}

std::string CellDifferences(const ColourPicture& dosbox, const ColourPicture& emulated,
                            const CellGrid& grid, const emu::Font& font, int cursorRow,
                            int cursorColumn, int cursorCells) {
  const bool textScreen = cursorRow >= 0;
  // The first line of the bottom quarter: 6 for 8-line cells, 12 for 16-line cells. A difference
  // above it cannot be the cursor's.
  const int cursorLines = grid.cellHeight - grid.cellHeight / 4;
  int cursorsAside = 0;
  std::ostringstream out;
  int differing = 0;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (row == cursorRow && column == cursorColumn) continue;
      int pixels = 0;
      bool onlyCursorLines = true;
      for (int y = 0; y < grid.cellHeight; ++y) {
        for (int x = 0; x < grid.cellWidth; ++x) {
          const int px = column * grid.cellWidth + x;
          const int py = row * grid.cellHeight + y;
          // Colour numbers that the monitor shows alike (the greys of a
          // monochrome screen) count as one.
          if (!(emulated.palette.at(dosbox.At(px, py)) ==
                emulated.palette.at(emulated.At(px, py)))) {
            ++pixels;
            if (y < cursorLines) onlyCursorLines = false;
          }
        }
      }
      if (pixels == 0) continue;
      // Cells are excused in reading order until cursorCells is used up; with the default of 1, a
      // second cell differing only in its bottom lines is reported.
      if (textScreen && onlyCursorLines && cursorsAside < cursorCells) {
        ++cursorsAside;
        continue;
      }
      // Counts every differing cell but describes only the first ListedCells, so the total in the
      // heading stays right when the list is cut.
      if (++differing <= ListedCells) {
        out << "\n  row " << row + 1 << " column " << column + 1 << ": DOSBox '"
            << CellCharacter(dosbox, grid, row, column, font) << "' emulated '"
            << CellCharacter(emulated, grid, row, column, font) << "' (" << pixels << " pixels)";
      }
    }
  }
  if (differing == 0) return "";
  std::ostringstream head;
  head << differing << " cells differ:" << out.str();
  if (differing > ListedCells) head << "\n  ...";
  return head.str();
}

}  // namespace harness
