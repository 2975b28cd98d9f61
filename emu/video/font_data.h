// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph tables that vgabios2font takes out of the VGA BIOS image at build
// time, 256 characters each in code page 437 order, one byte per scan line.
#pragma once

#include <cstdint>

namespace emu::fontdata {

extern const uint8_t Glyphs8x8[256 * 8];
extern const uint8_t Glyphs8x14[256 * 14];
extern const uint8_t Glyphs8x16[256 * 16];

}  // namespace emu::fontdata
