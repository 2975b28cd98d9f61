// SPDX-License-Identifier: GPL-2.0-or-later
// The display adapter and its video BIOS (INT 10h).
//
// Text modes keep characters and attributes in memory (B800:0000 colour,
// B000:0000 monochrome), two bytes a cell.  Graphics modes keep one colour
// index per pixel in a plane of the adapter's own.  The BIOS data area holds
// the mode (0040:0049), columns (004A), cursor positions (0050), cursor shape
// (0060), rows - 1 (0084) and the character height (0085).
//
// The adapter, its monitor and memory, and what its BIOS answers, come from
// the machine model; the programs recognise them through the BIOS services,
// the ROM bytes and the equipment word only.
//
// The adapter's ports, 3B0h-3DFh, of which it answers those of its CRT
// controller: 3B4h in the monochrome modes, 3D4h in the others.
//   CRTC + 0, read/write:  index register
//   CRTC + 1, read/write:  the indexed register
//   CRTC + 6, read:        status: bit 0 display disabled (retrace), bit 3
//                          vertical retrace, at the timing of a 60 Hz frame
// Other ports of the range read as the open bus and ignore writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "emu/port_decoder.h"
#include "emu/video/font.h"
#include "pc/pc.h"

namespace emu {

class Machine;
struct MachineModel;

struct VideoMode {
  uint8_t number;
  bool graphics;
  uint16_t width;   // pixels; 0 in text modes
  uint16_t height;  // pixels; 0 in text modes
  uint8_t columns;
  uint8_t rows;
  uint16_t colourCount;  // 2, 4, 16 or 256 in graphics modes; 16 in text modes
  uint8_t cellHeight;    // scan lines of a character cell
  uint8_t cellWidth;     // dots of a character cell: 8, or 9 (mode 7, VGA text, Hercules)
  bool monochrome;       // text at B000:0000
  // Mode 7 on an EGA or a VGA: each colour nibble of an attribute goes
  // through the attribute controller's palette, as in colour text, instead
  // of the monochrome adapter's attribute classes.
  bool monoThroughPalette = false;
};

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A character cell of a graphics screen read back by matching the font.
struct GraphicsCell {
  enum Kind : uint8_t { Blank, Character, Unrecognised } kind;
  uint8_t character;  // code page 437; 0x20 for Blank, '?' for Unrecognised
  uint8_t colour;     // the glyph's colour; 0 for Blank and Unrecognised
};

class Video final : public PortDevice {
 public:
  static constexpr uint16_t FirstPort = 0x3B0;
  static constexpr uint16_t LastPort = 0x3DF;
  static constexpr uint16_t MonoCrtcPort = 0x3B4;
  static constexpr uint16_t ColourCrtcPort = 0x3D4;
  static constexpr uint16_t CrtcDataOffset = 1;
  static constexpr uint16_t StatusOffset = 6;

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
  // A graphics screen's pixels row by row, width x height (for front ends,
  // which read them all at every change); empty in text modes.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  GraphicsCell ReadGraphicsCell(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const;
  uint8_t CursorStartLine() const;
  uint8_t CursorEndLine() const;
  // The cursor's shape as the BIOS data area holds it, every bit: the start
  // line's byte (0040:0061, bit 5 hides the cursor) and the end line's
  // (0040:0060).
  uint8_t CursorStartByte() const;
  uint8_t CursorEndByte() const;
  // The font of text cells in the current mode.
  const Font& CellFont() const;
  // The colour a pixel value or a text attribute's colour nibble shows on the
  // monitor: greys on a monochrome one.
  Rgb PaletteColour(uint8_t index) const;
  // Whether attribute bit 7 blinks the character (else it brightens the
  // background), as INT 10h AX=1003h chose.
  bool BlinkEnabled() const;
  // Increases whenever what the screen shows changes (a cell, a pixel, the
  // cursor, the page, the mode), and only then: a program that writes again
  // what is already there leaves it as it was.
  uint64_t ChangeCount() const { return changeCount_; }
  // For the machine: a program's write gave memory at linear, in the
  // adapter's range, a new value.
  void MemoryChanged(uint32_t linear);

  void DeclarePorts(PortDecoder& ports) {
    ports.Declare(FirstPort, LastPort, ReadsAndWrites, *this);
  }
  uint8_t ReadPort(uint16_t port, TimeNs nowNs) override;
  void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) override;

 private:
  // The colour before a monochrome analog monitor turns it to grey.
  Rgb AdapterColour(uint8_t index) const;

  // ---- Modes (modes.cpp) ----------------------------------------------
  // This adapter's version of a BIOS mode; nullopt when it cannot show it.
  std::optional<VideoMode> ModeFor(uint8_t number) const;
  // Sets a mode as INT 10h AH=00h does; false leaves the old mode in force.
  bool SetMode(uint8_t number, bool keepMemory);
  // Blanks every text page of the mode set.
  void ClearTextPages();
  // The mode that INT 10h AH=00h sets for a request: the system BIOS that
  // drives a monochrome adapter sets mode 7 whatever is asked (the Hercules
  // driver takes mode 8 first).
  uint8_t ModeForRequest(uint8_t number) const;
  // Whether bit 7 of the AH=00h request (keep the screen) counts here.
  bool KnowsKeepMemoryBit(uint8_t mode) const;
  uint16_t PageBytes() const;
  uint8_t PageCount() const;
  uint16_t TextSegment() const;
  uint16_t CrtcPort() const;
  // The equipment word's initial-video-mode bits for a mode.
  static uint16_t EquipmentVideoBits(uint8_t mode);

  // ---- ROM (rom.cpp) ------------------------------------------------------
  void InstallRom();
  // The ROM font of a height; for 8 its first 128 characters.
  pc::FarAddress FontAddress(uint8_t height) const;
  pc::FarAddress UpperFont8Address() const;
  pc::FarAddress AlternateFontAddress() const;
  pc::FarAddress StaticTableAddress() const;

  // ---- INT 10h (bios.cpp and the bios_*.cpp files) ----------------------
  void Service(pc::Registers& registers);
  // Notes a call that the modelled BIOS has and this PC does not serve.
  void NoteIfUnserved(const pc::Registers& registers);
  void SetCursorShape(pc::Registers& registers);
  void SetCursorPosition(pc::Registers& registers);
  void GetCursorPosition(pc::Registers& registers);
  void SelectPage(pc::Registers& registers);
  void Scroll(pc::Registers& registers, bool up);
  void ReadCharacter(pc::Registers& registers);
  void WriteCharacters(pc::Registers& registers, bool withAttribute);
  void Teletype(pc::Registers& registers);
  void WritePixel(pc::Registers& registers);
  void ReadPixel(pc::Registers& registers);
  void GetMode(pc::Registers& registers);
  void SelectBlinkOrIntensity(pc::Registers& registers);
  void FontInformation(pc::Registers& registers);
  void EgaInformation(pc::Registers& registers);
  void DisplayCombination(pc::Registers& registers);
  void FunctionalityState(pc::Registers& registers);
  void HerculesDriverInformation(pc::Registers& registers);
  // Video memory as the EGA BIOS reports it: 0-3 for 64-256 KB.
  uint8_t MemoryCode() const;
  // The EGA's configuration switches as INT 10h AH=12h reports them.
  uint8_t SwitchSettings() const;
  void Bell();

  // ---- The screen's contents --------------------------------------------
  struct CursorPosition {
    uint8_t row, column;
  };
  CursorPosition Cursor(uint8_t page) const;
  void PlaceCursor(uint8_t page, CursorPosition position);
  uint8_t ActivePage() const;
  // The page a text service writes: the one asked for if the mode has it.
  uint8_t ServicePage(uint8_t requested) const;
  uint32_t TextCellLinear(uint8_t page, int row, int column) const;
  // Scrolls a window of cells by lines (0: clears it), filling with fill.
  void ScrollWindow(uint8_t page, int top, int left, int bottom, int right, int lines, bool up,
                    uint8_t fill);
  uint8_t ColourMask() const;
  // Whether bit 7 of a drawing colour asks for XOR: every graphics mode but
  // the 256-colour one, where it is part of the colour.
  bool XorRequested(uint8_t colour) const;
  void SetPixel(int x, int y, uint8_t value);
  // Draws a character into a graphics cell: the whole cell, or XOR'd glyph.
  void DrawCell(int row, int column, uint8_t character, uint8_t colour);
  // DrawCell's pixels: the whole cell in value, or value XOR'd into the glyph.
  void PaintCell(int row, int column, uint8_t character, uint8_t value, bool exclusiveOr);
  // What DrawCell last drew whole into each cell of a graphics screen, row
  // by row: so that the same character in the same colour again changes
  // nothing at the cost of one compare.  Every other write of pixels_ (a
  // mode set, a pixel, a scroll, an XOR'd glyph) forgets what it touches.
  static constexpr uint32_t NothingDrawn = 0;
  static constexpr uint32_t DrawnCell(uint8_t character, uint8_t value) {
    return 0x10000u | static_cast<uint32_t>(value) << 8 | character;
  }
  void ForgetDrawnCells();
  // Whether a cell's pixels are those of a whole draw of character in value.
  bool CellShows(int row, int column, uint8_t character, uint8_t value) const;
  // INT 10h AH=08h in a graphics mode: the lowest code whose glyph has the
  // pixels of the cell that are not 0, whatever their colours; 0 when none.
  uint8_t MatchCellToFont(int row, int column) const;
  // Puts value in a byte of what the screen shows; only a new value is a
  // change.
  void Show(uint8_t& place, uint8_t value) {
    if (place == value) return;
    place = value;
    ++changeCount_;
  }
  // The same for the BIOS data area's bytes that the screen depends on.
  void ShowBiosData(uint16_t offset, uint8_t value);
  // The cursor's place or shape: only text modes show a cursor.
  void ShowCursorWord(uint16_t offset, uint16_t value);

  Machine& machine_;
  const MachineModel& model_;
  // Whether this adapter's BIOS has a service (a VideoService bit).
  bool Has(uint8_t service) const;
  VideoMode mode_{};
  // Graphics modes: one colour index per pixel.  Whatever writes it, but for
  // DrawCell's whole cells, forgets the drawn cells it touches.
  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> drawnCells_;  // a DrawnCell or NothingDrawn a cell
  uint8_t crtcIndex_ = 0;
  std::array<uint8_t, 32> crtc_{};
  uint64_t changeCount_ = 0;
};

}  // namespace emu
