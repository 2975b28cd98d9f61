// The glyph tables that psf2font generates at build time from the console
// fonts, 256 characters each in code page 437 order, one byte per scan line.
#pragma once

#include <cstdint>

namespace emu::fontdata {

extern const uint8_t Glyphs8x8[256 * 8];
extern const uint8_t Glyphs8x14[256 * 14];
extern const uint8_t Glyphs8x16[256 * 16];

}  // namespace emu::fontdata
