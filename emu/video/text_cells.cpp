// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/video/text_cells.h"

namespace emu {

namespace {

constexpr uint8_t ForegroundBits = 0x0F;
constexpr uint8_t ColourBits = 0x07;
constexpr uint8_t IntensityBit = 0x08;
constexpr uint8_t BlinkBit = 0x80;
constexpr int BackgroundShift = 4;
// Mode 7's attribute classes, background and foreground colour bits only.
constexpr uint8_t MonoClassMask = 0x77;
constexpr uint8_t MonoReverse = 0x70;
constexpr uint8_t MonoUnderline = 0x01;
constexpr uint8_t MonoVideo = 0x07;
// The underline stands on the line that mode 7's underline location
// register names, 13, or on the last line of a shorter cell.
constexpr int UnderlineLine = 13;

constexpr uint8_t LineDrawingFirst = 0xC0;
constexpr uint8_t LineDrawingLast = 0xDF;
constexpr int GlyphDots = 8;

}  // namespace

CellLook LookOfAttribute(const VideoMode& mode, bool blinkEnabled, uint8_t attribute) {
  const bool bit7 = (attribute & BlinkBit) != 0;
  const uint8_t backgroundIntensity = !blinkEnabled && bit7 ? IntensityBit : 0;
  CellLook look{};
  look.foreground = attribute & ForegroundBits;
  look.blinks = blinkEnabled && bit7;
  const uint8_t kind = attribute & MonoClassMask;
  look.underline = mode.monochrome && kind == MonoUnderline;
  if (!mode.monochrome || mode.monoThroughPalette) {
    look.background =
        static_cast<uint8_t>(((attribute >> BackgroundShift) & ColourBits) | backgroundIntensity);
    return look;
  }
  // Mode 7's colour numbers 0 and 8 are black, so that a black foreground
  // shows nothing; only the reverse attribute has a background that shows.
  look.background = kind == MonoReverse ? static_cast<uint8_t>(MonoVideo | backgroundIntensity) : 0;
  return look;
}

void DrawTextCell(const Video& video, int row, int column, bool blinkShown, uint8_t* out,
                  size_t stride) {
  const VideoMode& mode = video.Mode();
  const Font& font = video.CellFont();
  const uint8_t character = video.TextCharacter(row, column);
  const CellLook look =
      LookOfAttribute(mode, video.BlinkEnabled(), video.TextAttribute(row, column));
  const bool shown = blinkShown || !look.blinks;
  const bool ninthCopies = character >= LineDrawingFirst && character <= LineDrawingLast;
  const int underlineLine = UnderlineLine < mode.cellHeight ? UnderlineLine : mode.cellHeight - 1;
  for (int line = 0; line < mode.cellHeight; ++line) {
    const uint8_t bits = shown && line < font.height ? font.Glyph(character)[line] : 0;
    const bool underlined = shown && look.underline && line == underlineLine;
    uint8_t* dots = out + static_cast<size_t>(line) * stride;
    for (int dot = 0; dot < mode.cellWidth; ++dot) {
      const int glyphDot = dot < GlyphDots ? dot : (ninthCopies ? GlyphDots - 1 : -1);
      const bool lit = underlined || (glyphDot >= 0 && (bits & (0x80 >> glyphDot)) != 0);
      dots[dot] = lit ? look.foreground : look.background;
    }
  }
}

}  // namespace emu
