// SPDX-License-Identifier: GPL-2.0-or-later
// The character services of INT 10h: cursor, pages, scrolling, reading and
// writing characters, and the teletype with its bell.
//
// Text modes keep each cell as a character byte and an attribute byte in the
// page's memory.  Graphics modes draw characters from the font of the mode's
// cell into the pixel plane (graphics_cells.cpp); their "attribute" is the
// drawing colour, with bit 7 meaning XOR.
#include "emu/bios_data.h"
#include "emu/machine.h"
#include "emu/system_control.h"
#include "emu/timer.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t Bel = 0x07;
constexpr uint8_t Backspace = 0x08;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t CarriageReturn = 0x0D;

// The bell: timer counter 2 drives the speaker with a square wave.
constexpr uint8_t SpeakerBits = Timer2Gate | SpeakerData;
constexpr uint16_t BellDivisor = 1331;  // 1193180 Hz / 1331: about 896 Hz
constexpr TimeNs BellLengthNs = 500 * NsPerMs;
constexpr TimeNs BellStepNs = 1 * NsPerMs;

}  // namespace

// ---- Cursor and pages -----------------------------------------------------

Video::CursorPosition Video::Cursor(uint8_t page) const {
  const uint16_t word = machine_.PeekWord(bda::Segment, bda::Cursors + (page % MaxPages) * 2);
  return {pc::HighByte(word), pc::LowByte(word)};
}

void Video::ShowCursorWord(uint16_t offset, uint16_t value) {
  if (mode_.graphics) {
    machine_.PokeWord(bda::Segment, offset, value);
    return;
  }
  ShowBiosData(offset, pc::LowByte(value));
  ShowBiosData(static_cast<uint16_t>(offset + 1), pc::HighByte(value));
}

void Video::PlaceCursor(uint8_t page, CursorPosition position) {
  ShowCursorWord(static_cast<uint16_t>(bda::Cursors + (page % MaxPages) * 2),
                 pc::MakeWord(position.row, position.column));
}

uint8_t Video::ActivePage() const { return machine_.Peek(bda::Segment, bda::ActivePage); }

uint8_t Video::ServicePage(uint8_t requested) const {
  return requested < PageCount() ? requested : ActivePage();
}

uint32_t Video::TextCellLinear(uint8_t page, int row, int column) const {
  const uint32_t offset = static_cast<uint32_t>(page) * PageBytes() +
                          static_cast<uint32_t>(row * mode_.columns + column) * 2;
  return Machine::Linear(TextSegment(), static_cast<uint16_t>(offset));
}

void Video::SetCursorShape(pc::Registers& registers) {
  ShowCursorWord(bda::CursorEnd, registers.cx);
}

void Video::SetCursorPosition(pc::Registers& registers) {
  PlaceCursor(pc::HighByte(registers.bx), {pc::HighByte(registers.dx), pc::LowByte(registers.dx)});
}

void Video::GetCursorPosition(pc::Registers& registers) {
  const CursorPosition position = Cursor(pc::HighByte(registers.bx));
  registers.dx = pc::MakeWord(position.row, position.column);
  registers.cx = pc::MakeWord(machine_.Peek(bda::Segment, bda::CursorStart),
                              machine_.Peek(bda::Segment, bda::CursorEnd));
}

void Video::SelectPage(pc::Registers& registers) {
  const uint8_t page = pc::LowByte(registers.ax);
  if (page >= PageCount()) return;
  ShowBiosData(bda::ActivePage, page);
  machine_.PokeWord(bda::Segment, bda::PageOffset, static_cast<uint16_t>(page * PageBytes()));
}

// ---- Scrolling --------------------------------------------------------------

void Video::ScrollWindow(uint8_t page, int top, int left, int bottom, int right, int lines, bool up,
                         uint8_t fill) {
  if (bottom >= mode_.rows) bottom = mode_.rows - 1;
  if (right >= mode_.columns) right = mode_.columns - 1;
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;

  if (!mode_.graphics) {
    uint8_t* memory = machine_.Memory();
    for (int step = 0; step < height; ++step) {
      const int row = up ? top + step : bottom - step;
      const int source = up ? row + lines : row - lines;
      const bool copy = source >= top && source <= bottom;
      for (int column = left; column <= right; ++column) {
        const uint32_t to = TextCellLinear(page, row, column);
        if (copy) {
          const uint32_t from = TextCellLinear(page, source, column);
          Show(memory[to], memory[from]);
          Show(memory[to + 1], memory[from + 1]);
        } else {
          Show(memory[to], Blank);
          Show(memory[to + 1], fill);
        }
      }
    }
    return;
  }

  // In graphics modes the window's cells are bands of pixel lines.
  ForgetDrawnCells();
  const int cellHeight = mode_.cellHeight;
  const int y0 = top * cellHeight;
  const int y1 = std::min((bottom + 1) * cellHeight, static_cast<int>(mode_.height)) - 1;
  const int x0 = left * mode_.cellWidth;
  const int x1 = std::min((right + 1) * mode_.cellWidth, static_cast<int>(mode_.width)) - 1;
  const int shift = lines * cellHeight;
  const uint8_t colour = fill & ColourMask();
  for (int step = 0; step <= y1 - y0; ++step) {
    const int y = up ? y0 + step : y1 - step;
    const int source = up ? y + shift : y - shift;
    uint8_t* line = &pixels_[static_cast<size_t>(y) * mode_.width];
    const uint8_t* from = source >= y0 && source <= y1
                              ? &pixels_[static_cast<size_t>(source) * mode_.width]
                              : nullptr;
    for (int x = x0; x <= x1; ++x) Show(line[x], from != nullptr ? from[x] : colour);
  }
}

void Video::Scroll(pc::Registers& registers, bool up) {
  ScrollWindow(ActivePage(), pc::HighByte(registers.cx), pc::LowByte(registers.cx),
               pc::HighByte(registers.dx), pc::LowByte(registers.dx), pc::LowByte(registers.ax), up,
               pc::HighByte(registers.bx));
}

// ---- Characters -------------------------------------------------------------

void Video::ReadCharacter(pc::Registers& registers) {
  const uint8_t page = ServicePage(pc::HighByte(registers.bx));
  const CursorPosition at = Cursor(page);
  if (at.row >= mode_.rows || at.column >= mode_.columns) return;
  if (!mode_.graphics) {
    const uint32_t cell = TextCellLinear(page, at.row, at.column);
    registers.ax = pc::MakeWord(machine_.Memory()[cell + 1], machine_.Memory()[cell]);
    return;
  }
  // The BIOS compares the cell's pixels with every glyph of the font.
  machine_.Spend(GraphicsCharacterCostNs);
  registers.ax = MatchCellToFont(at.row, at.column);
}

void Video::WriteCharacters(pc::Registers& registers, bool withAttribute) {
  const uint8_t page = ServicePage(pc::HighByte(registers.bx));
  const CursorPosition at = Cursor(page);
  const uint8_t character = pc::LowByte(registers.ax);
  const uint8_t attribute = pc::LowByte(registers.bx);
  const int cells = mode_.rows * mode_.columns;
  const int first = at.row * mode_.columns + at.column;
  if (at.row >= mode_.rows || at.column >= mode_.columns || registers.cx == 0) return;
  // The count runs on along the row and into the following rows, but not
  // past the end of the screen.
  const int count = std::min<int>(registers.cx, cells - first);
  if (mode_.graphics) machine_.Spend(GraphicsCharacterCostNs * static_cast<TimeNs>(count));
  uint8_t* memory = machine_.Memory();
  // Cell by cell from the cursor's, stepping rather than dividing: a program
  // mostly writes one cell at a time.
  int row = at.row;
  int column = at.column;
  for (int written = 0; written < count; ++written) {
    if (mode_.graphics) {
      DrawCell(row, column, character, attribute);
    } else {
      const uint32_t cell = TextCellLinear(page, row, column);
      Show(memory[cell], character);
      if (withAttribute) Show(memory[cell + 1], attribute);
    }
    if (++column == mode_.columns) {
      column = 0;
      ++row;
    }
  }
}

// ---- Teletype -----------------------------------------------------------------

void Video::Bell() {
  const uint8_t portB = machine_.PortIn(SystemControlPort);
  machine_.PortOut(Timer::ControlPort, Timer::Counter2SquareWave);
  machine_.PortOut(Timer::Counter2Port, pc::LowByte(BellDivisor));
  machine_.PortOut(Timer::Counter2Port, pc::HighByte(BellDivisor));
  machine_.PortOut(SystemControlPort, portB | SpeakerBits);
  // The BIOS waits out the tone; interrupts go on meanwhile.
  for (TimeNs spent = 0; spent < BellLengthNs; spent += BellStepNs) machine_.Spend(BellStepNs);
  machine_.PortOut(SystemControlPort, static_cast<uint8_t>(portB & ~SpeakerBits));
}

void Video::Teletype(pc::Registers& registers) {
  const uint8_t character = pc::LowByte(registers.ax);
  if (character == Bel) {
    Bell();
    return;
  }
  const uint8_t page = mode_.graphics ? ActivePage() : ServicePage(pc::HighByte(registers.bx));
  CursorPosition at = Cursor(page);
  bool lineFeed = false;
  switch (character) {
    case Backspace:
      if (at.column > 0) --at.column;
      break;
    case CarriageReturn:
      at.column = 0;
      break;
    case LineFeed:
      lineFeed = true;
      break;
    default:
      if (at.row < mode_.rows && at.column < mode_.columns) {
        if (mode_.graphics) {
          machine_.Spend(GraphicsCharacterCostNs);
          DrawCell(at.row, at.column, character, pc::LowByte(registers.bx));
        } else {
          Show(machine_.Memory()[TextCellLinear(page, at.row, at.column)], character);
        }
      }
      if (++at.column >= mode_.columns) {
        at.column = 0;
        lineFeed = true;
      }
      break;
  }
  if (lineFeed) {
    if (at.row + 1 < mode_.rows) {
      ++at.row;
    } else {
      // At the bottom the screen moves up; the new line takes the attribute
      // of the cell under the cursor (colour 0 in graphics modes).
      at.row = static_cast<uint8_t>(mode_.rows - 1);
      uint8_t fill = 0;
      if (!mode_.graphics) {
        fill =
            machine_
                .Memory()[TextCellLinear(page, at.row, at.column < mode_.columns ? at.column : 0) +
                          1];
      }
      ScrollWindow(page, 0, 0, mode_.rows - 1, mode_.columns - 1, 1, true, fill);
    }
  }
  PlaceCursor(page, at);
}

}  // namespace emu
