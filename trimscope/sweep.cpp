// SPDX-License-Identifier: GPL-2.0-or-later
// The range sweep: a box from the top-left corner to the largest accepted X
// and Y counts of joystick A, one count to one pixel.
#include "gameport/gameport.h"
#include "trimscope/console.h"
#include "trimscope/graphics.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

// Counts of 400 or more, and negative ones (time-outs), are dropped.
constexpr int16_t FirstRejectedCount = 400;
constexpr int16_t EraseColour = 0;
constexpr int16_t BoxColour = 15;
constexpr uint16_t SettleMs = 1000;

bool Accepted(int16_t count) { return count >= 0 && count < FirstRejectedCount; }

}  // namespace

void SweepRange(const VideoConfig& config, int16_t& maxX, int16_t& maxY) {
  maxX = 0;
  maxY = 0;
  SetVideoMode(ModeHighestRes);
  int16_t x = 0;
  int16_t y = 0;
  int16_t bx = 0;
  int16_t by = 0;
  ReadSticks(x, y, bx, by);

  const auto column = static_cast<int16_t>(config.TextColumns / 2);
  PlaceCursor(column, 1);
  WriteLine("Slowly rotate your joystick");
  PlaceCursor(column, 2);
  WriteLine("in a circular motion 2 or 3 times;");
  PlaceCursor(column, 3);
  WriteLine("you should see a box growing.");
  PlaceCursor(column, 4);
  WriteLine("Press any joystick button when done.");
  Pause(SettleMs);

  do {
    const int16_t previousX = maxX;
    const int16_t previousY = maxY;
    ReadSticks(x, y, bx, by);
    if (Accepted(x) && Accepted(y)) {
      if (x > maxX) maxX = x;
      if (y > maxY) maxY = y;
      if (maxX != previousX || maxY != previousY) {
        SetDrawColor(EraseColour);
        DrawRectangle(RectOutline, 0, 0, previousX, previousY);
        SetDrawColor(BoxColour);
        DrawRectangle(RectOutline, 0, 0, maxX, maxY);
      }
    }
  } while (!Button1Down() && !Button2Down());
}

}  // namespace trimscope
