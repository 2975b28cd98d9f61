// SPDX-License-Identifier: GPL-2.0-or-later
// INT 10h AH=0Ch and 0Dh: single pixels of the graphics modes.
//
// AH=0Ch writes colour AL at column CX, row DX; with bit 7 of AL set the
// colour is XORed into the pixel, in every graphics mode but the 256-colour
// one, where bit 7 is part of the colour.  The colour is cut
// to the mode's colours; a pixel off the screen is not written.  AH=0Dh
// returns the pixel in AL (0 off the screen).  Neither does anything in text
// modes.
#include "emu/machine.h"
#include "emu/video/video.h"

namespace emu {

void Video::WritePixel(pc::Registers& registers) {
  if (!mode_.graphics || registers.cx >= mode_.width || registers.dx >= mode_.height) return;
  const uint8_t colour = pc::LowByte(registers.ax);
  const uint8_t value = colour & ColourMask();
  const uint8_t old = Pixel(registers.cx, registers.dx);
  SetPixel(registers.cx, registers.dx,
           XorRequested(colour) ? static_cast<uint8_t>(old ^ value) : value);
}

void Video::ReadPixel(pc::Registers& registers) {
  if (!mode_.graphics) return;
  pc::SetLowByte(registers.ax, Pixel(registers.cx, registers.dx));
}

}  // namespace emu
