// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS services the test programs use, as plain procedures.  Rows and
// columns are the BIOS's own, counted from 0.
#ifndef TESTS_PROGRAMS_BIOS_CALLS_H
#define TESTS_PROGRAMS_BIOS_CALLS_H

#include <stdint.h>

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint8_t KeyboardInterrupt = 0x16;
constexpr uint8_t KeyboardHardwareVector = 0x09;
constexpr uint8_t UserTickVector = 0x1C;

void SetVideoMode(uint8_t mode);
void PlaceCursor(uint8_t row, uint8_t column);
// AH=09h at the cursor, which stays where it is.
void WriteCharacter(uint8_t character, uint8_t attribute);
// INT 10h AH=0Bh BH=0: the border colour, a call every PC BIOS serves and
// the emulated PC does not.
void SetBorder(uint8_t colour);
// A zero-terminated label from (row, column) onwards, one AH=09h per cell.
void WriteLabel(uint8_t row, uint8_t column, const char* text, uint8_t attribute);
// Five digits, right-aligned, blank-padded.
void WriteNumber(uint8_t row, uint8_t column, uint16_t value, uint8_t attribute);
// AH=06h: lines 0 clears the window.
void ScrollUp(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t lines,
              uint8_t attribute);
// AH=0Ch; bit 7 of colour XORs it into the pixel.
void PutPixel(uint16_t x, uint16_t y, uint8_t colour);
// INT 16h AH=01h and AH=00h.
bool KeyPending();
uint16_t ReadKey();

#endif
