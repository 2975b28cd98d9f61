// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics services' own state and mode table, shared by their files.
#ifndef TRIMSCOPE_GRAPHICS_STATE_H
#define TRIMSCOPE_GRAPHICS_STATE_H

#include <stdint.h>

#include "trimscope/graphics.h"

namespace trimscope {

constexpr uint8_t VideoBios = 0x10;

// A BIOS video mode as the graphics services know it.
struct ModeInfo {
  uint8_t Mode;
  bool Graphics;
  int16_t Width;
  int16_t Height;
  int16_t Columns;
  int16_t Rows;
  int16_t Colours;  // graphics modes; 32 for text modes
  int16_t BitsPerPixel;
  int16_t Pages;
};

struct GraphicsState {
  int16_t Adapter;
  int16_t Monitor;
  int16_t MemoryKB;
  uint8_t StartMode;
  int16_t Colour;
  int16_t WriteMode;
  int16_t ClipLeft;
  int16_t ClipTop;
  int16_t ClipRight;
  int16_t ClipBottom;
  GraphicsPoint Pen;
  bool Altered;
};

extern GraphicsState Graphics;

// The mode the BIOS reports now (AH=0Fh), and its column count.
uint8_t BiosMode(uint8_t& columns);
// nullptr for a mode the services do not know.
const ModeInfo* FindMode(uint8_t mode);
// The current BIOS mode's entry when it is a graphics mode, else nullptr.
const ModeInfo* ActiveGraphicsMode();
// Highest colour index of a graphics mode on this adapter.
int16_t HighestColour(const ModeInfo& mode);
void Classify();

}  // namespace trimscope

#endif
