// SPDX-License-Identifier: GPL-2.0-or-later
// A line drawn with plain pixels and half erased with XOR pixels, and XOR
// characters on a graphics screen.
#include "bios_calls.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

constexpr uint8_t ModeCga640 = 6;
constexpr uint8_t Foreground = 1;
constexpr uint8_t XorBit = 0x80;
constexpr uint16_t LineY = 10;
constexpr uint16_t LineEnd = 100;
constexpr uint16_t XorStart = 50;
constexpr uint16_t XorEnd = 150;

}  // namespace

void XorPixelsMain() {
  SetVideoMode(ModeCga640);
  for (uint16_t x = 0; x < LineEnd; x = static_cast<uint16_t>(x + 1))
    PutPixel(x, LineY, Foreground);
  for (uint16_t x = XorStart; x < XorEnd; x = static_cast<uint16_t>(x + 1)) {
    PutPixel(x, LineY, static_cast<uint8_t>(Foreground | XorBit));
  }
  // A character stays where drawn once; one drawn twice with XOR is gone.
  WriteLabel(5, 2, "A", Foreground);
  WriteLabel(6, 3, "X", static_cast<uint8_t>(Foreground | XorBit));
  WriteLabel(6, 3, "X", static_cast<uint8_t>(Foreground | XorBit));
  pc::Exit(0);
}
