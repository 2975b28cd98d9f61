// SPDX-License-Identifier: GPL-2.0-or-later
// Graphics services over the video BIOS: the display adapter classified
// once at start, the video configuration, mode setting, and lines and
// rectangles drawn pixel by pixel (INT 10h AH=0Ch), clipped to the screen.
//
// Pixel positions are signed 16-bit, (0, 0) at the top left.  Drawing
// requests made while a text mode is active draw nothing.
#ifndef TRIMSCOPE_GRAPHICS_H
#define TRIMSCOPE_GRAPHICS_H

#include <stdint.h>

namespace trimscope {

struct VideoConfig {
  int16_t PixelWidth;
  int16_t PixelHeight;
  int16_t TextColumns;
  int16_t TextRows;
  int16_t ColorCount;
  int16_t BitsPerPixel;
  int16_t PageCount;
  int16_t VideoMode;
  int16_t AdapterKind;
  int16_t MonitorKind;
  int16_t MemoryKB;
};

// Adapter codes.
constexpr int16_t AdapterMono = 0x01;
constexpr int16_t AdapterCga = 0x02;
constexpr int16_t AdapterEga = 0x04;
constexpr int16_t AdapterVga = 0x08;
constexpr int16_t AdapterMcga = 0x10;
constexpr int16_t AdapterHercules = 0x20;
constexpr int16_t AdapterOlivetti = 0x40;

// Monitor codes.
constexpr int16_t MonitorMono = 0x01;
constexpr int16_t MonitorColour = 0x02;
constexpr int16_t MonitorEnhanced = 0x04;
constexpr int16_t MonitorAnalogMono = 0x08;
constexpr int16_t MonitorAnalogColour = 0x10;
constexpr int16_t MonitorAnalog = 0x18;

// The highest-resolution graphics mode of the adapter and monitor.
constexpr int16_t ModeHighestRes = -3;

constexpr int16_t RectOutline = 2;
constexpr int16_t RectFill = 3;

constexpr int16_t WriteModeOr = 0;
constexpr int16_t WriteModeAnd = 1;
constexpr int16_t WriteModePreset = 2;
constexpr int16_t WriteModeReplace = 3;
constexpr int16_t WriteModeXor = 4;

struct GraphicsPoint {
  int16_t X;
  int16_t Y;
};

// Classifies the adapter and records the start-up mode; sets every piece of
// graphics state.
void GraphicsStart();

void GetVideoConfig(VideoConfig& config);
// Returns the text rows of the new mode, or 0 when the mode was not set; the
// previous mode then stays in force.
int16_t SetVideoMode(int16_t mode);
// The mode ModeHighestRes chooses for an adapter and monitor; -1 for none.
int16_t HighestResMode(int16_t adapter, int16_t monitor);

int16_t SetDrawColor(int16_t colour);
int16_t SetWriteMode(int16_t mode);
void DrawRectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
GraphicsPoint MovePen(int16_t x, int16_t y);
void DrawLineTo(int16_t x, int16_t y);
void ClearGraphicsScreen(int16_t area);
// Set when a parameter had to be altered (a colour clamped); never cleared.
bool GraphicsParameterAltered();

}  // namespace trimscope

#endif
