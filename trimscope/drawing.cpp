// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing: colour, write mode, lines and rectangles pixel by pixel, clipped
// to the clip region and the screen, and clearing the screen.
//
//   INT 10h AH=0Ch  write pixel AL at CX, DX of page BH; bit 7 of AL XORs
//   INT 10h AH=0Dh  read pixel at CX, DX of page BH into AL
//   INT 10h AH=06h  scroll up with AL=0: clears the rows CH..DH, columns
//                   CL..DL, to colour (or attribute) BH
#include "pc/pc.h"
#include "trimscope/graphics.h"
#include "trimscope/graphics_state.h"

namespace trimscope {

namespace {

constexpr uint8_t ServiceScrollUp = 0x06;
constexpr uint8_t ServiceWritePixel = 0x0C;
constexpr uint8_t ServiceReadPixel = 0x0D;
constexpr uint8_t XorBit = 0x80;
constexpr uint8_t Page = 0;
constexpr int16_t HighestWriteMode = 4;
constexpr int16_t HighestTextColour = 15;
constexpr uint8_t TextClearAttribute = 0x07;

uint8_t ReadPixel(int16_t x, int16_t y) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceReadPixel, 0);
  r.bx = pc::MakeWord(Page, 0);
  r.cx = static_cast<uint16_t>(x);
  r.dx = static_cast<uint16_t>(y);
  pc::Interrupt(VideoBios, r);
  return pc::LowByte(r.ax);
}

void WritePixel(int16_t x, int16_t y, uint8_t value) {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceWritePixel, value);
  r.bx = pc::MakeWord(Page, 0);
  r.cx = static_cast<uint16_t>(x);
  r.dx = static_cast<uint16_t>(y);
  pc::Interrupt(VideoBios, r);
}

// The visible part of the clip region on the active mode's screen.
struct Area {
  int32_t Left, Top, Right, Bottom;
};

Area Visible(const ModeInfo& mode) {
  Area area{Graphics.ClipLeft, Graphics.ClipTop, Graphics.ClipRight, Graphics.ClipBottom};
  if (area.Left < 0) area.Left = 0;
  if (area.Top < 0) area.Top = 0;
  if (area.Right > mode.Width - 1) area.Right = mode.Width - 1;
  if (area.Bottom > mode.Height - 1) area.Bottom = mode.Height - 1;
  return area;
}

void Plot(const Area& area, const ModeInfo& mode, int32_t x, int32_t y) {
  if (x < area.Left || x > area.Right || y < area.Top || y > area.Bottom) return;
  const auto px = static_cast<int16_t>(x);
  const auto py = static_cast<int16_t>(y);
  const auto colour = static_cast<uint8_t>(Graphics.Colour & HighestColour(mode));
  switch (Graphics.WriteMode) {
    case WriteModeXor:
      WritePixel(px, py, static_cast<uint8_t>(colour | XorBit));
      break;
    case WriteModeOr:
      WritePixel(px, py, static_cast<uint8_t>(ReadPixel(px, py) | colour));
      break;
    case WriteModeAnd:
      WritePixel(px, py, static_cast<uint8_t>(ReadPixel(px, py) & colour));
      break;
    case WriteModePreset:
      WritePixel(px, py, static_cast<uint8_t>(~colour & HighestColour(mode)));
      break;
    default:
      WritePixel(px, py, colour);
      break;
  }
}

// Both end points included.  Coordinates are widened so that no step of
// the line wraps round to the other side of the screen.
void Line(const ModeInfo& mode, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const Area area = Visible(mode);
  int32_t x = x1;
  int32_t y = y1;
  const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int32_t stepX = x2 >= x1 ? 1 : -1;
  const int32_t stepY = y2 >= y1 ? 1 : -1;
  // A line wholly outside draws nothing.
  if ((x1 < area.Left && x2 < area.Left) || (x1 > area.Right && x2 > area.Right) ||
      (y1 < area.Top && y2 < area.Top) || (y1 > area.Bottom && y2 > area.Bottom)) {
    return;
  }
  int32_t error = dx - dy;
  for (;;) {
    Plot(area, mode, x, y);
    if (x == x2 && y == y2) break;
    const int32_t twice = 2 * error;
    if (twice > -dy) {
      error -= dy;
      x += stepX;
    }
    if (twice < dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace

int16_t SetDrawColor(int16_t colour) {
  const int16_t previous = Graphics.Colour;
  const ModeInfo* mode = ActiveGraphicsMode();
  const int16_t highest = mode != nullptr ? HighestColour(*mode) : HighestTextColour;
  if (colour < 0 || colour > highest) {
    colour = highest;
    Graphics.Altered = true;
  }
  Graphics.Colour = colour;
  return previous;
}

int16_t SetWriteMode(int16_t mode) {
  const int16_t previous = Graphics.WriteMode;
  if (ActiveGraphicsMode() == nullptr) return previous;
  if (mode < 0 || mode > HighestWriteMode) return previous;
  Graphics.WriteMode = mode;
  return previous;
}

void DrawRectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const ModeInfo* mode = ActiveGraphicsMode();
  if (mode == nullptr) return;
  if (control == RectFill) {
    const int16_t top = y1 < y2 ? y1 : y2;
    const int16_t bottom = y1 < y2 ? y2 : y1;
    for (int32_t y = top; y <= bottom; ++y) {
      Line(*mode, x1, static_cast<int16_t>(y), x2, static_cast<int16_t>(y));
    }
    return;
  }
  if (control != RectOutline) return;
  Line(*mode, x1, y2, x2, y2);
  Line(*mode, x1, y1, x2, y1);
  Line(*mode, x2, y1, x2, y2);
  Line(*mode, x1, y1, x1, y2);
}

GraphicsPoint MovePen(int16_t x, int16_t y) {
  const GraphicsPoint previous = Graphics.Pen;
  if (ActiveGraphicsMode() == nullptr) return previous;
  Graphics.Pen = GraphicsPoint{x, y};
  return previous;
}

void DrawLineTo(int16_t x, int16_t y) {
  const ModeInfo* mode = ActiveGraphicsMode();
  if (mode == nullptr) return;
  Line(*mode, Graphics.Pen.X, Graphics.Pen.Y, x, y);
  Graphics.Pen = GraphicsPoint{x, y};
}

void ClearGraphicsScreen(int16_t area) {
  if (area != 0) return;
  uint8_t columns = 0;
  const ModeInfo* mode = FindMode(BiosMode(columns));
  if (mode == nullptr) return;
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceScrollUp, 0);
  r.bx = pc::MakeWord(mode->Graphics ? 0 : TextClearAttribute, 0);
  r.cx = 0;
  r.dx = pc::MakeWord(static_cast<uint8_t>(mode->Rows - 1), static_cast<uint8_t>(columns - 1));
  pc::Interrupt(VideoBios, r);
}

bool GraphicsParameterAltered() { return Graphics.Altered; }

}  // namespace trimscope
