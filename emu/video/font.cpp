#include "emu/video/font.h"

// Placeholder until the fonts are generated from the console font package.
namespace emu {
namespace {
const uint8_t Blank[256 * 16] = {};
const Font F8{8, std::span<const uint8_t>(Blank, 256 * 8)};
const Font F14{14, std::span<const uint8_t>(Blank, 256 * 14)};
const Font F16{16, std::span<const uint8_t>(Blank, 256 * 16)};
}  // namespace
const Font& Font8x8() { return F8; }
const Font& Font8x14() { return F14; }
const Font& Font8x16() { return F16; }
char32_t Cp437ToUnicode(uint8_t character) { return character; }
}  // namespace emu
