// SPDX-License-Identifier: GPL-2.0-or-later
#include "bios_calls.h"

#include "pc/pc.h"

namespace {

// Turns each BIOS video or keyboard service into one software interrupt. A routine starts from
// Cleared registers, packs its arguments into them with the service number in AH, and raises INT
// 10h or INT 16h. WriteNumber formats its value and hands it to WriteLabel, which places the
// cursor and writes a character for each cell. No state is kept here between calls.
constexpr uint8_t SetModeService = 0x00;
constexpr uint8_t SetCursorService = 0x02;
constexpr uint8_t ScrollUpService = 0x06;
constexpr uint8_t WriteCharacterService = 0x09;
constexpr uint8_t WritePixelService = 0x0C;
constexpr uint8_t PaletteService = 0x0B;
constexpr uint8_t ReadKeyService = 0x00;
constexpr uint8_t KeyStatusService = 0x01;
constexpr uint8_t DisplayPage = 0;

// Only the interrupt flag is set, so interrupts are not masked by the flags handed to the call;
// registers a caller does not fill stay 0.
pc::Registers Cleared() {
  pc::Registers registers = {};
  registers.flags = pc::InterruptFlag;
  return registers;
}

}  // namespace

void SetVideoMode(uint8_t mode) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(SetModeService, mode);
  pc::Interrupt(VideoInterrupt, registers);
}

void PlaceCursor(uint8_t row, uint8_t column) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(SetCursorService, 0);
  registers.bx = pc::MakeWord(DisplayPage, 0);
  registers.dx = pc::MakeWord(row, column);
  pc::Interrupt(VideoInterrupt, registers);
}

void SetBorder(uint8_t colour) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(PaletteService, 0);
  registers.bx = pc::MakeWord(0, colour);
  pc::Interrupt(VideoInterrupt, registers);
}

void WriteCharacter(uint8_t character, uint8_t attribute) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(WriteCharacterService, character);
  registers.bx = pc::MakeWord(DisplayPage, attribute);
  registers.cx = 1;
  pc::Interrupt(VideoInterrupt, registers);
}

void WriteLabel(uint8_t row, uint8_t column, const char* text, uint8_t attribute) {
  for (uint16_t index = 0; text[index] != '\0'; index = static_cast<uint16_t>(index + 1)) {
    // The write service leaves the cursor where it is, so each cell needs its own placement.
    // Nothing here wraps at the end of a row.
    PlaceCursor(row, static_cast<uint8_t>(column + index));
    WriteCharacter(static_cast<uint8_t>(text[index]), attribute);
  }
}

void WriteNumber(uint8_t row, uint8_t column, uint16_t value, uint8_t attribute) {
  // The last digit is preset so that 0, which skips the loop, still prints as one digit. 250 fills
  // positions 4, 3 and 2 with 0, 5 and 2 and leaves two blanks; 65535 uses all five.
  char digits[6] = {' ', ' ', ' ', ' ', '0', '\0'};
  int16_t position = 4;
  while (value != 0 && position >= 0) {
    digits[position] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
    position = static_cast<int16_t>(position - 1);
  }
  WriteLabel(row, column, digits, attribute);
}

void ScrollUp(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t lines,
              uint8_t attribute) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(ScrollUpService, lines);
  // BH gives the attribute of the blank lines that come in at the bottom.
  registers.bx = pc::MakeWord(attribute, 0);
  registers.cx = pc::MakeWord(top, left);
  registers.dx = pc::MakeWord(bottom, right);
  pc::Interrupt(VideoInterrupt, registers);
}

void PutPixel(uint16_t x, uint16_t y, uint8_t colour) {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(WritePixelService, colour);
  registers.bx = pc::MakeWord(DisplayPage, 0);
  registers.cx = x;
  registers.dx = y;
  pc::Interrupt(VideoInterrupt, registers);
}

bool KeyPending() {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(KeyStatusService, 0);
  pc::Interrupt(KeyboardInterrupt, registers);
  // The service sets the zero flag when no key waits. It leaves a waiting key in the buffer for
  // ReadKey to take.
  return (registers.flags & pc::ZeroFlag) == 0;
}

uint16_t ReadKey() {
  pc::Registers registers = Cleared();
  registers.ax = pc::MakeWord(ReadKeyService, 0);
  pc::Interrupt(KeyboardInterrupt, registers);
  return registers.ax;
}
