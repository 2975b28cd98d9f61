#include "emu/video/video.h"

#include "emu/machine.h"

// Placeholder until the video BIOS is written.
namespace emu {
namespace {
const VideoMode Mode3{3, false, 0, 0, 80, 25, 16, 16, 8, false};
}
uint8_t Video::TextCharacter(int, int) const { return ' '; }
uint8_t Video::TextAttribute(int, int) const { return 7; }
uint8_t Video::Pixel(int, int) const { return 0; }
int Video::CursorRow() const { return 0; }
int Video::CursorColumn() const { return 0; }
bool Video::CursorVisible() const { return true; }
uint8_t Video::CursorStartLine() const { return 6; }
uint8_t Video::CursorEndLine() const { return 7; }
const Font& Video::CellFont() const { return Font8x16(); }
Rgb Video::PaletteColour(uint8_t) const { return {0, 0, 0}; }
uint64_t Video::ChangeCount() const { return 0; }
uint8_t Video::ReadPort(uint16_t) { return 0xFF; }
void Video::WritePort(uint16_t, uint8_t) {}
}  // namespace emu
