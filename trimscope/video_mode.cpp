// SPDX-License-Identifier: GPL-2.0-or-later
// Video modes: the table of modes, the start of the graphics services, the
// configuration record and mode setting.
//
//   INT 10h AH=00h  set mode AL
//   INT 10h AH=0Fh  current mode AL (bit 7: screen kept), columns AH
//   0040:0084       rows - 1 (EGA-class BIOSes; 0 elsewhere)
#include "pc/pc.h"
#include "trimscope/graphics.h"
#include "trimscope/graphics_state.h"

namespace trimscope {

// Shared state of the graphics services. GraphicsStart resets it and records the start mode,
// SetVideoMode renews the drawing part on each switch to a graphics mode, and the mode checks read
// the adapter, monitor and memory from it. The current mode is not kept here; functions that need
// it ask the BIOS through BiosMode.
GraphicsState Graphics;

namespace {

constexpr uint8_t ServiceSetMode = 0x00;
constexpr uint8_t ServiceGetMode = 0x0F;
// Drops the screen-kept flag: a mode 3 set that way reads back as 0x83, which would match no table
// entry.
constexpr uint8_t ModeNumberBits = 0x7F;
constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t RowsOffset = 0x84;
constexpr int16_t DefaultRows = 25;
constexpr int16_t TextColourCount = 32;
constexpr uint8_t MonoText = 0x07;
constexpr uint8_t HerculesGraphics = 0x08;
constexpr uint8_t OlivettiGraphics = 0x40;
constexpr uint8_t HighestBiosMode = 0x13;

// Text modes carry zero pixel size and zero bits per pixel, so the Graphics flag must be tested
// before those fields are used. The last number in each row is the page count.
constexpr ModeInfo Modes[] = {
    {0x00, false, 0, 0, 40, 25, TextColourCount, 0, 8},
    {0x01, false, 0, 0, 40, 25, TextColourCount, 0, 8},
    {0x02, false, 0, 0, 80, 25, TextColourCount, 0, 4},
    {0x03, false, 0, 0, 80, 25, TextColourCount, 0, 4},
    {0x04, true, 320, 200, 40, 25, 4, 2, 1},
    {0x05, true, 320, 200, 40, 25, 4, 2, 1},
    {0x06, true, 640, 200, 80, 25, 2, 1, 1},
    {0x07, false, 0, 0, 80, 25, TextColourCount, 0, 1},
    {0x08, true, 720, 348, 80, 25, 2, 1, 2},
    {0x0D, true, 320, 200, 40, 25, 16, 4, 8},
    {0x0E, true, 640, 200, 80, 25, 16, 4, 4},
    {0x0F, true, 640, 350, 80, 25, 4, 2, 2},
    {0x10, true, 640, 350, 80, 25, 16, 4, 2},
    {0x11, true, 640, 480, 80, 30, 2, 1, 1},
    {0x12, true, 640, 480, 80, 30, 16, 4, 1},
    {0x13, true, 320, 200, 40, 25, 256, 8, 1},
    {0x40, true, 640, 400, 80, 25, 2, 1, 1},
};

bool InRange(uint8_t mode, uint8_t first, uint8_t last) { return mode >= first && mode <= last; }

// Whether the adapter and monitor found at start can show a mode.
bool Supported(uint8_t mode) {
  const int16_t adapter = Graphics.Adapter;
  if (mode == OlivettiGraphics) return (adapter & AdapterOlivetti) != 0;
  if (adapter == AdapterMono) return mode == MonoText;
  if ((adapter & AdapterHercules) != 0) return mode == MonoText || mode == HerculesGraphics;
  if ((adapter & AdapterVga) != 0) return InRange(mode, 0x00, 0x07) || InRange(mode, 0x0D, 0x13);
  if ((adapter & AdapterMcga) != 0)
    return InRange(mode, 0x00, 0x06) || mode == 0x11 || mode == 0x13;
  if ((adapter & AdapterEga) != 0) {
    // On an EGA the monitor narrows the choice: monochrome gets only 07h and 0Fh, colour stops at
    // 0Eh, and any other monitor goes up to 10h.
    if ((Graphics.Monitor & MonitorMono) != 0) return mode == MonoText || mode == 0x0F;
    if ((Graphics.Monitor & MonitorColour) != 0) {
      return InRange(mode, 0x00, 0x06) || InRange(mode, 0x0D, 0x0E);
    }
    return InRange(mode, 0x00, 0x06) || InRange(mode, 0x0D, 0x10);
  }
  return InRange(mode, 0x00, 0x06);
}

// A stored 49 gives 50 rows; anything below 24, including the 0 of a BIOS that does not fill the
// byte, gives 25.
int16_t TextRows() {
  const uint8_t lastRow = pc::ReadByte(BiosDataSegment, RowsOffset);
  return lastRow >= DefaultRows - 1 ? static_cast<int16_t>(lastRow + 1) : DefaultRows;
}

// Reports no success or failure, so SetVideoMode reads the mode back afterwards.
void SetBiosMode(uint8_t mode) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceSetMode, mode);
  pc::Interrupt(VideoBios, r);
}

// The right and bottom edges are inclusive: 640 by 480 gives 639 and 479.
void FullClip(const ModeInfo& mode) {
  Graphics.ClipLeft = 0;
  Graphics.ClipTop = 0;
  Graphics.ClipRight = static_cast<int16_t>(mode.Width - 1);
  Graphics.ClipBottom = static_cast<int16_t>(mode.Height - 1);
}

}  // namespace

uint8_t BiosMode(uint8_t& columns) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceGetMode, 0);
  pc::Interrupt(VideoBios, r);
  columns = pc::HighByte(r.ax);
  return static_cast<uint8_t>(pc::LowByte(r.ax) & ModeNumberBits);
}

// The result points into the static table, so it stays valid and must not be freed; nullptr means
// the mode is not listed.
const ModeInfo* FindMode(uint8_t mode) {
  for (const ModeInfo& info : Modes) {
    if (info.Mode == mode) return &info;
  }
  return nullptr;
}

// Returns nullptr both for a text mode and for a mode missing from the table.
const ModeInfo* ActiveGraphicsMode() {
  uint8_t columns = 0;
  const ModeInfo* info = FindMode(BiosMode(columns));
  return info != nullptr && info->Graphics ? info : nullptr;
}

int16_t HighestColour(const ModeInfo& mode) {
  // Mode 10h has four colours on an EGA with only 64 KB.
  if (mode.Mode == 0x10 && Graphics.MemoryKB <= 64) return 3;
  return static_cast<int16_t>(mode.Colours - 1);
}

void GraphicsStart() {
  // The reset must precede Classify, or it would wipe whatever Classify stores in Graphics.
  // HighestColour below also depends on MemoryKB.
  Graphics = GraphicsState{};
  Classify();
  uint8_t columns = 0;
  Graphics.StartMode = BiosMode(columns);
  Graphics.Colour = 15;
  Graphics.WriteMode = WriteModeReplace;
  Graphics.Pen = GraphicsPoint{0, 0};
  Graphics.Altered = false;
  const ModeInfo* info = FindMode(Graphics.StartMode);
  if (info != nullptr && info->Graphics) {
    Graphics.Colour = HighestColour(*info);
    FullClip(*info);
  }
}

// Returns -1 when the adapter has no graphics mode. The order matters: a VGA without an analog
// colour monitor falls through to the monitor tests, so an analog monochrome one gets 0Fh.
int16_t HighestResMode(int16_t adapter, int16_t monitor) {
  const bool olivetti = (adapter & AdapterOlivetti) != 0;
  if (adapter == AdapterMono) return -1;
  if ((adapter & AdapterVga) != 0 && (monitor & MonitorAnalogColour) != 0) return 0x12;
  if ((adapter & AdapterMcga) != 0) return 0x11;
  if ((adapter & AdapterHercules) != 0) return HerculesGraphics;
  if ((adapter & AdapterCga) != 0) return olivetti ? OlivettiGraphics : 0x06;
  if ((monitor & (MonitorMono | MonitorAnalogMono)) != 0) return 0x0F;
  if ((monitor & MonitorColour) != 0) return 0x0E;
  return olivetti ? OlivettiGraphics : 0x10;
}

// Returns the number of text rows in the new mode, or 0 on failure.
int16_t SetVideoMode(int16_t request) {
  int16_t target = request;
  if (request == ModeHighestRes) {
    target = HighestResMode(Graphics.Adapter, Graphics.Monitor);
    if (target < 0) return 0;
  } else if (request < 0 || (request > HighestBiosMode && request != OlivettiGraphics)) {
    return 0;
  }
  const auto mode = static_cast<uint8_t>(target);
  const ModeInfo* info = FindMode(mode);
  if (info == nullptr || !Supported(mode)) return 0;

  uint8_t columns = 0;
  const uint8_t previous = BiosMode(columns);
  SetBiosMode(mode);
  if (BiosMode(columns) != mode) {
    // The switch went wrong: put the previous mode back.
    SetBiosMode(previous);
    return 0;
  }
  // A text mode leaves colour, pen and clip as they were; only graphics modes reset them.
  if (!info->Graphics) return TextRows();
  Graphics.Colour = HighestColour(*info);
  Graphics.WriteMode = WriteModeReplace;
  Graphics.Pen = GraphicsPoint{0, 0};
  FullClip(*info);
  return info->Rows;
}

void GetVideoConfig(VideoConfig& config) {
  uint8_t columns = 0;
  const uint8_t mode = BiosMode(columns);
  const ModeInfo* info = FindMode(mode);
  config = VideoConfig{};
  config.TextColumns = columns;
  config.VideoMode = mode;
  config.AdapterKind = Graphics.Adapter;
  config.MonitorKind = Graphics.Monitor;
  config.MemoryKB = Graphics.MemoryKB;
  // For a mode not in the table, only the columns, mode number, adapter, monitor and memory are
  // filled in.
  if (info == nullptr) return;
  config.PageCount = info->Pages;
  if (info->Graphics) {
    config.PixelWidth = info->Width;
    config.PixelHeight = info->Height;
    config.TextRows = info->Rows;
    config.ColorCount = static_cast<int16_t>(HighestColour(*info) + 1);
    // Keeps the depth in step with HighestColour: mode 10h with 64 KB reports 3 + 1 = 4 colours
    // and 2 bits, not the 4 bits of the table.
    config.BitsPerPixel = mode == 0x10 && Graphics.MemoryKB <= 64 ? 2 : info->BitsPerPixel;
  } else {
    config.TextRows = TextRows();
    config.ColorCount = TextColourCount;
  }
}

}  // namespace trimscope
