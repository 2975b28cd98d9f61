// SPDX-License-Identifier: GPL-2.0-or-later
// Characters in graphics modes: the BIOS draws a character cell from the font
// of the mode's cell height, and reads one back by comparing its pixels with
// every glyph of that font.
//
// Drawing in colour c sets the glyph's pixels to c and every other pixel of
// the cell to 0; with bit 7 of the colour set it XORs c into the glyph's
// pixels and leaves the others (not in the 256-colour mode, where bit 7 is
// colour).  Hercules cells are 9 pixels wide; their ninth column stays 0.
//
// Reading back comes in two kinds.  The BIOS (AH=08h) takes every pixel that
// is not 0 as part of the glyph, whatever its colour, and looks for the
// lowest code with that glyph, so a blank cell reads as code 0.  The screen's
// readers (dumps, terminals) want what a person sees: a blank, a character
// in one colour, or '?'.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "emu/machine.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t XorBit = 0x80;
constexpr int GlyphWidth = 8;
constexpr uint8_t LeftmostPixel = 0x80;

// Which character a glyph reads as when several share it: printable ASCII
// first, then the upper half, then the symbols of the control codes.
constexpr std::array<uint8_t, 256> MatchOrder = [] {
  std::array<uint8_t, 256> order{};
  size_t next = 0;
  for (int c = 0x20; c <= 0x7E; ++c) order[next++] = static_cast<uint8_t>(c);
  for (int c = 0x80; c <= 0xFE; ++c) order[next++] = static_cast<uint8_t>(c);
  for (int c = 0x01; c <= 0x1F; ++c) order[next++] = static_cast<uint8_t>(c);
  order[next++] = 0x7F;
  order[next++] = 0xFF;
  order[next++] = 0x00;
  return order;
}();

// A glyph row of eight dots as eight pixel bytes at once: each set bit of the
// row becomes a byte of all ones, the leftmost dot in the lowest address.
static_assert(std::endian::native == std::endian::little,
              "the dot masks are laid out for a little-endian host");
constexpr std::array<uint64_t, 256> DotMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int dot = 0; dot < GlyphWidth; ++dot) {
      if ((bits & (LeftmostPixel >> dot)) != 0) masks[bits] |= uint64_t{0xFF} << (8 * dot);
    }
  }
  return masks;
}();
constexpr uint64_t EveryByte = 0x0101010101010101;
constexpr uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7F;

// How many of the eight bytes of a difference are not 0: as many changes as
// Show would count byte by byte.
constexpr uint64_t BytesThatDiffer(uint64_t different) {
  // Bit 7 of each byte that is not 0, then those bits summed into the top
  // byte (a multiply, cheaper than a popcount call without POPCNT).
  const uint64_t marks = (((different & LowSevenBits) + LowSevenBits) | different) & ~LowSevenBits;
  return ((marks >> 7) * EveryByte) >> 56;
}
static_assert(BytesThatDiffer(0) == 0 && BytesThatDiffer(0x0100000000000080) == 2 &&
              BytesThatDiffer(~uint64_t{0}) == 8 && BytesThatDiffer(0x7F00000000000001) == 2);

}  // namespace

uint8_t Video::ColourMask() const {
  switch (mode_.colourCount) {
    case 2:
      return 0x01;
    case 4:
      return 0x03;
    case 16:
      return 0x0F;
    default:
      // 256 colours: every bit is colour.
      return 0xFF;
  }
}

bool Video::XorRequested(uint8_t colour) const {
  return (colour & XorBit) != 0 && mode_.colourCount != 256;
}

void Video::SetPixel(int x, int y, uint8_t value) {
  drawnCells_[static_cast<size_t>(y / mode_.cellHeight) * mode_.columns +
              static_cast<size_t>(x / mode_.cellWidth)] = NothingDrawn;
  Show(pixels_[static_cast<size_t>(y) * mode_.width + x], value);
}

void Video::ForgetDrawnCells() {
  drawnCells_.assign(mode_.graphics ? static_cast<size_t>(mode_.rows) * mode_.columns : 0,
                     NothingDrawn);
}

bool Video::CellShows(int row, int column, uint8_t character, uint8_t value) const {
  const Font& font = CellFont();
  for (int line = 0; line < mode_.cellHeight; ++line) {
    const int y = row * mode_.cellHeight + line;
    if (y >= mode_.height) break;
    const uint8_t bits = line < font.height ? font.Glyph(character)[line] : 0;
    for (int dot = 0; dot < mode_.cellWidth; ++dot) {
      const int x = column * mode_.cellWidth + dot;
      if (x >= mode_.width) break;
      const bool lit = dot < GlyphWidth && (bits & (LeftmostPixel >> dot)) != 0;
      if (Pixel(x, y) != (lit ? value : 0)) return false;
    }
  }
  return true;
}

void Video::DrawCell(int row, int column, uint8_t character, uint8_t colour) {
  const bool exclusiveOr = XorRequested(colour);
  const uint8_t value = colour & ColourMask();
  // A program that rewrites its screen mostly puts the same character in the
  // same colour where it already stands: then the cell is left as it is.
  uint32_t& drawn =
      drawnCells_[static_cast<size_t>(row) * mode_.columns + static_cast<size_t>(column)];
  if (exclusiveOr) {
    drawn = NothingDrawn;
  } else {
    const uint32_t now = DrawnCell(character, value);
    if (drawn == now) {
      assert(CellShows(row, column, character, value) && "a pixel write forgot the drawn cells");
      return;
    }
    drawn = now;
  }
  PaintCell(row, column, character, value, exclusiveOr);
}

void Video::PaintCell(int row, int column, uint8_t character, uint8_t value, bool exclusiveOr) {
  // The mode's figures as locals: the pixel stores below are byte stores,
  // which as far as the compiler knows could change mode_ itself.
  const auto width = static_cast<size_t>(mode_.width);
  const int cellWidth = mode_.cellWidth;
  const int top = row * mode_.cellHeight;
  const int left = column * cellWidth;
  // Cells on the bottom and right edges of a screen that is not a whole
  // number of cells high or wide are cut off there.
  const int lines = std::min<int>(mode_.cellHeight, mode_.height - top);
  const int dots = std::min<int>(cellWidth, mode_.width - left);
  const Font& font = CellFont();
  const uint8_t* glyph = font.Glyph(character);
  const uint64_t colourBytes = EveryByte * value;
  uint8_t* pixel = &pixels_[static_cast<size_t>(top) * width + static_cast<size_t>(left)];
  uint64_t changes = 0;
  if (dots == GlyphWidth && !exclusiveOr && lines <= font.height) {
    // The usual cell: each line one store of the glyph's row, and none where
    // the line already shows it, as when a program writes again what is there.
    for (int line = 0; line < lines; ++line, pixel += width) {
      uint64_t old;
      std::memcpy(&old, pixel, sizeof old);
      const uint64_t now = DotMasks[glyph[line]] & colourBytes;
      if (now == old) continue;
      std::memcpy(pixel, &now, sizeof now);
      changes += BytesThatDiffer(old ^ now);
    }
    changeCount_ += changes;
    return;
  }
  for (int line = 0; line < lines; ++line, pixel += width) {
    const uint8_t bits = line < font.height ? glyph[line] : 0;
    int dot = 0;
    if (dots >= GlyphWidth) {
      // The glyph's eight dots in one store; a ninth column below.
      uint64_t old;
      std::memcpy(&old, pixel, sizeof old);
      const uint64_t lit = DotMasks[bits] & colourBytes;
      const uint64_t now = exclusiveOr ? old ^ lit : lit;
      if (now != old) {
        std::memcpy(pixel, &now, sizeof now);
        changes += BytesThatDiffer(old ^ now);
      }
      dot = GlyphWidth;
    }
    for (; dot < dots; ++dot) {
      const bool lit = dot < GlyphWidth && (bits & (LeftmostPixel >> dot)) != 0;
      const uint8_t now = exclusiveOr ? (lit ? pixel[dot] ^ value : pixel[dot]) : (lit ? value : 0);
      if (now == pixel[dot]) continue;
      pixel[dot] = now;
      ++changes;
    }
  }
  changeCount_ += changes;
}

uint8_t Video::MatchCellToFont(int row, int column) const {
  std::array<uint8_t, 16> bits{};
  int visibleLines = 0;
  for (int line = 0; line < mode_.cellHeight; ++line) {
    const int y = row * mode_.cellHeight + line;
    if (y >= mode_.height) break;
    ++visibleLines;
    for (int dot = 0; dot < GlyphWidth; ++dot) {
      const int x = column * mode_.cellWidth + dot;
      if (x < mode_.width && Pixel(x, y) != 0) {
        bits[line] = static_cast<uint8_t>(bits[line] | (LeftmostPixel >> dot));
      }
    }
  }
  const Font& font = CellFont();
  for (int code = 0; code <= 0xFF; ++code) {
    const uint8_t* glyph = font.Glyph(static_cast<uint8_t>(code));
    if (std::memcmp(glyph, bits.data(), static_cast<size_t>(visibleLines)) == 0) {
      return static_cast<uint8_t>(code);
    }
  }
  return 0;
}

GraphicsCell Video::ReadGraphicsCell(int row, int column) const {
  if (row < 0 || column < 0 || row >= mode_.rows || column >= mode_.columns) {
    return {GraphicsCell::Blank, Blank, 0};
  }
  if (!mode_.graphics) {
    const uint8_t character = TextCharacter(row, column);
    if (character == Blank || character == 0) return {GraphicsCell::Blank, Blank, 0};
    return {GraphicsCell::Character, character,
            static_cast<uint8_t>(TextAttribute(row, column) & 0x0F)};
  }
  // The cell as a glyph: which pixels are set, and their one colour.
  std::array<uint8_t, 16> bits{};
  int visibleLines = 0;
  uint8_t colour = 0;
  for (int line = 0; line < mode_.cellHeight; ++line) {
    const int y = row * mode_.cellHeight + line;
    if (y >= mode_.height) break;
    ++visibleLines;
    for (int dot = 0; dot < mode_.cellWidth; ++dot) {
      const int x = column * mode_.cellWidth + dot;
      if (x >= mode_.width) break;
      const uint8_t value = Pixel(x, y);
      if (value == 0) continue;
      if ((colour != 0 && value != colour) || dot >= GlyphWidth) {
        return {GraphicsCell::Unrecognised, '?', 0};
      }
      colour = value;
      bits[line] = static_cast<uint8_t>(bits[line] | (LeftmostPixel >> dot));
    }
  }
  if (colour == 0) return {GraphicsCell::Blank, Blank, 0};
  const Font& font = CellFont();
  for (const uint8_t character : MatchOrder) {
    if (std::memcmp(font.Glyph(character), bits.data(), static_cast<size_t>(visibleLines)) == 0) {
      return {GraphicsCell::Character, character, colour};
    }
  }
  return {GraphicsCell::Unrecognised, '?', 0};
}

}  // namespace emu
