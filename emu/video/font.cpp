// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS fonts over the glyph tables taken from the VGA BIOS image.
#include "emu/video/font.h"

#include "emu/video/cp437.h"
#include "emu/video/font_data.h"

namespace emu {

namespace {

const Font Font8{8, std::span<const uint8_t>(fontdata::Glyphs8x8)};
const Font Font14{14, std::span<const uint8_t>(fontdata::Glyphs8x14)};
const Font Font16{16, std::span<const uint8_t>(fontdata::Glyphs8x16)};

}  // namespace

const Font& Font8x8() { return Font8; }
const Font& Font8x14() { return Font14; }
const Font& Font8x16() { return Font16; }

char32_t Cp437ToUnicode(uint8_t character) { return cp437::ToUnicode[character]; }

}  // namespace emu
