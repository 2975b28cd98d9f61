// SPDX-License-Identifier: GPL-2.0-or-later
// What the screen shows, for dumps and front ends, and the adapter's ports.
#include "emu/video/video.h"

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "emu/machine_models.h"
#include "emu/video/layout.h"

namespace emu {

using namespace video;

namespace {

// The sixteen colours of the CGA, which EGA, VGA and MCGA start with too.
constexpr Rgb StandardColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// Modes 4 and 5 start with the high-intensity cyan, magenta and white palette.
constexpr Rgb CgaFourColours[4] = {
    {0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
// A monochrome monitor shows three levels: black, video and intense video.
constexpr Rgb MonoBlack = {0x00, 0x00, 0x00};
constexpr Rgb MonoNormal = {0xAA, 0xAA, 0xAA};
constexpr Rgb MonoIntense = {0xFF, 0xFF, 0xFF};
// Mode 0Fh: black, video, blinking video, intense video.
constexpr Rgb MonoFourColours[4] = {MonoBlack, MonoNormal, MonoNormal, MonoIntense};
constexpr uint8_t IntensityBit = 0x08;
constexpr uint8_t ColourBits = 0x07;

// Mode 7's colour numbers on the monochrome monitor: 0 and 8 black, 1 to 7
// video, 9 to 15 intense video.  An EGA or a VGA gives the same levels
// through the palette its BIOS loads for mode 7, 00h, 08h (x7), 10h, 18h
// (x7): bit 3 the video, bit 4 the intensity, which alone shows black (on a
// VGA, through the DAC's monochrome table).
Rgb MonoTextColour(uint8_t index) {
  if ((index & ColourBits) == 0) return MonoBlack;
  return (index & IntensityBit) ? MonoIntense : MonoNormal;
}

// A VGA with a monochrome analog monitor sums each colour to one grey,
// weighting red, green and blue 30, 59 and 11 percent in its 6-bit DAC.
Rgb SummedToGrey(Rgb colour) {
  const int dac = (77 * (colour.r >> 2) + 151 * (colour.g >> 2) + 28 * (colour.b >> 2) + 0x80) >> 8;
  const auto level = static_cast<uint8_t>((dac << 2) | (dac >> 4));
  return {level, level, level};
}

// Status register bits: display enable off (horizontal retrace) and vertical
// retrace, at the timing of a 60 Hz, 262-line frame.
constexpr uint8_t StatusHorizontalRetrace = 0x01;
constexpr uint8_t StatusVerticalRetrace = 0x08;
constexpr TimeNs FrameNs = 16'683'000;
constexpr TimeNs VerticalRetraceNs = 1'270'000;
constexpr TimeNs LineNs = 63'700;
constexpr TimeNs HorizontalRetraceNs = 12'000;

}  // namespace

uint8_t Video::TextCharacter(int row, int column) const {
  if (mode_.graphics) return Blank;
  return machine_.Memory()[TextCellLinear(ActivePage(), row, column)];
}

uint8_t Video::TextAttribute(int row, int column) const {
  if (mode_.graphics) return NormalAttribute;
  return machine_.Memory()[TextCellLinear(ActivePage(), row, column) + 1];
}

uint8_t Video::Pixel(int x, int y) const {
  if (!mode_.graphics || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) return 0;
  return pixels_[static_cast<size_t>(y) * mode_.width + static_cast<size_t>(x)];
}

int Video::CursorRow() const { return Cursor(ActivePage()).row; }

int Video::CursorColumn() const { return Cursor(ActivePage()).column; }

bool Video::CursorVisible() const {
  if (mode_.graphics) return false;
  return (machine_.Peek(bda::Segment, bda::CursorStart) & CursorHidden) == 0;
}

uint8_t Video::CursorStartLine() const {
  return machine_.Peek(bda::Segment, bda::CursorStart) & CursorLineMask;
}

uint8_t Video::CursorEndLine() const {
  return machine_.Peek(bda::Segment, bda::CursorEnd) & CursorLineMask;
}

uint8_t Video::CursorStartByte() const { return machine_.Peek(bda::Segment, bda::CursorStart); }

uint8_t Video::CursorEndByte() const { return machine_.Peek(bda::Segment, bda::CursorEnd); }

const Font& Video::CellFont() const {
  if (mode_.cellHeight >= 16) return Font8x16();
  if (mode_.cellHeight >= 14) return Font8x14();
  return Font8x8();
}

Rgb Video::PaletteColour(uint8_t index) const {
  const Rgb colour = AdapterColour(index);
  return model_.monitor == MonitorType::AnalogMono ? SummedToGrey(colour) : colour;
}

Rgb Video::AdapterColour(uint8_t index) const {
  if (!mode_.graphics) {
    return mode_.monochrome ? MonoTextColour(index) : StandardColours[index & 0x0F];
  }
  switch (mode_.colourCount) {
    case 2:
      if (mode_.monochrome) return (index & 1) ? MonoNormal : MonoBlack;
      return (index & 1) ? StandardColours[15] : StandardColours[0];
    case 4:
      return mode_.monochrome ? MonoFourColours[index & 3] : CgaFourColours[index & 3];
    case 16:
      return StandardColours[index & 0x0F];
    default:
      break;
  }
  if (index < 16) return StandardColours[index];
  // The rest of the 256 colours as a grey ramp: enough to tell them apart.
  return {index, index, index};
}

void Video::MemoryChanged(uint32_t linear) {
  if (mode_.graphics) return;
  const uint32_t start = TextCellLinear(ActivePage(), 0, 0);
  const uint32_t bytes = static_cast<uint32_t>(mode_.rows) * mode_.columns * 2;
  if (linear >= start && linear < start + bytes) ++changeCount_;
}

void Video::ShowBiosData(uint16_t offset, uint8_t value) {
  Show(machine_.Memory()[Machine::Linear(bda::Segment, offset)], value);
}

uint8_t Video::ReadPort(uint16_t port, TimeNs nowNs) {
  const uint16_t crtc = CrtcPort();
  if (port == crtc) return crtcIndex_;
  if (port == crtc + CrtcDataOffset) return crtc_[crtcIndex_ % crtc_.size()];
  if (port == crtc + StatusOffset) {
    uint8_t status = 0;
    if (nowNs % FrameNs < VerticalRetraceNs)
      status |= StatusVerticalRetrace | StatusHorizontalRetrace;
    if (nowNs % LineNs < HorizontalRetraceNs) status |= StatusHorizontalRetrace;
    return status;
  }
  return OpenBus;
}

void Video::WritePort(uint16_t port, uint8_t value, TimeNs) {
  const uint16_t crtc = CrtcPort();
  if (port == crtc) {
    crtcIndex_ = value;
  } else if (port == crtc + CrtcDataOffset) {
    crtc_[crtcIndex_ % crtc_.size()] = value;
  }
}

}  // namespace emu
