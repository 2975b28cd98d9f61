// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS fonts: 256 glyphs in code page 437 order, 8 pixels wide, one byte
// per scan line with the leftmost pixel in bit 7.
#pragma once

#include <cstdint>
#include <span>

namespace emu {

struct Font {
  uint8_t height;                 // 8, 14 or 16
  std::span<const uint8_t> bits;  // 256 * height bytes
  const uint8_t* Glyph(uint8_t character) const { return bits.data() + character * height; }
};

const Font& Font8x8();
const Font& Font8x14();
const Font& Font8x16();

// The Unicode code point of a code page 437 character, for dumps and terminals.
char32_t Cp437ToUnicode(uint8_t character);

}  // namespace emu
