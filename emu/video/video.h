// The display adapter and its video BIOS (INT 10h).
//
// Text modes keep characters and attributes in memory (B800:0000 colour,
// B000:0000 monochrome), two bytes a cell.  Graphics modes keep one colour
// index per pixel in a plane of the adapter's own.  The BIOS data area holds
// the mode (0040:0049), columns (004A), cursor positions (0050), cursor shape
// (0060), rows - 1 (0084) and the character height (0085).
//
// The adapter, its monitor and memory come from the MachineSpec; the programs
// recognise them through the BIOS services and the equipment word only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "emu/video/font.h"

namespace emu {

class Machine;

struct VideoMode {
  uint8_t number;
  bool graphics;
  uint16_t width;   // pixels; 0 in text modes
  uint16_t height;  // pixels; 0 in text modes
  uint8_t columns;
  uint8_t rows;
  uint8_t colourCount;  // 2, 4, 16 or 256 in graphics modes; 16 in text modes
  uint8_t cellHeight;   // scan lines of a character cell
  uint8_t cellWidth;    // pixels of a character cell (8, or 9 on Hercules)
  bool monochrome;      // text at B000:0000
};

struct Rgb {
  uint8_t r, g, b;
};

// A character cell of a graphics screen read back by matching the font.
struct GraphicsCell {
  enum Kind : uint8_t { Blank, Character, Unrecognised } kind;
  uint8_t character;  // code page 437; 0x20 for Blank, '?' for Unrecognised
  uint8_t colour;     // the glyph's colour; 0 for Blank and Unrecognised
};

class Video {
 public:
  explicit Video(Machine& machine);
  void InstallBios();

  // The host's start-up screen: the mode in effect when the program starts.
  // In a text mode every cell is blank in the attribute except row 1, which
  // holds promptLine, and the cursor stands at row 2, column 1; a graphics
  // mode starts blank.  Returns false if this adapter cannot show the mode.
  bool SetUpStartScreen(uint8_t mode, uint8_t attribute, std::string_view promptLine);

  // What is on the screen now, for dumps and front ends.  Rows and columns
  // are 0-based here.
  const VideoMode& Mode() const;
  uint8_t TextCharacter(int row, int column) const;
  uint8_t TextAttribute(int row, int column) const;
  uint8_t Pixel(int x, int y) const;
  GraphicsCell ReadGraphicsCell(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;
  uint8_t CursorStartLine() const;
  uint8_t CursorEndLine() const;
  // The font of text cells in the current mode.
  const Font& CellFont() const;
  // The colour a pixel value or a text attribute's colour nibble shows.
  Rgb PaletteColour(uint8_t index) const;
  // Increases on every change of what the screen shows.
  uint64_t ChangeCount() const;

  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);

 private:
  Machine& machine_;
};

}  // namespace emu
