// SPDX-License-Identifier: GPL-2.0-or-later
// The centering aid: the box and crosshairs at the middle of the range, and
// a marker drawn with exclusive-or at the stick's position, with a tone
// whose pitch tells how far the stick is off the centre line.
#include "gameport/gameport.h"
#include "trimscope/console.h"
#include "trimscope/graphics.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

constexpr int16_t MarkerHalf = 2;
constexpr uint16_t CentreToneHz = 1000;
constexpr uint16_t SettleMs = 500;
constexpr uint16_t FlashMs = 30;

int16_t Wrap(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

void DrawMarker(int16_t x, int16_t y) {
  DrawRectangle(RectOutline, Wrap(x - MarkerHalf), Wrap(y - MarkerHalf), Wrap(x + MarkerHalf),
                Wrap(y + MarkerHalf));
}

}  // namespace

int16_t CenteringToneHz(int16_t maxX, int16_t maxY, int16_t x, int16_t y) {
  const int16_t halfX = static_cast<int16_t>(maxX / 2);
  const int16_t halfY = static_cast<int16_t>(maxY / 2);
  const int16_t offX = Wrap(halfX - x);
  const int16_t offY = Wrap(halfY - y);
  const int16_t sum = Wrap(offX + offY);
  const int16_t scaled = Wrap(3 * sum);
  return Wrap(scaled + CentreToneHz);
}

void CenterStick(const VideoConfig& config, const int16_t& maxX, const int16_t& maxY) {
  const auto halfX = static_cast<int16_t>(maxX / 2);
  const auto halfY = static_cast<int16_t>(maxY / 2);
  ClearGraphicsScreen(0);
  DrawRectangle(RectOutline, 0, 0, maxX, maxY);
  MovePen(0, halfY);
  DrawLineTo(maxX, halfY);
  MovePen(halfX, 0);
  DrawLineTo(halfX, maxY);

  const auto column = static_cast<int16_t>(config.TextColumns / 2);
  PlaceCursor(column, 1);
  WriteLine("Now rotate your calibration \"knobs\"");
  PlaceCursor(column, 2);
  WriteLine("on the top or bottom of the joystick");
  PlaceCursor(column, 3);
  WriteLine("so that the flashing dot is in the");
  PlaceCursor(column, 4);
  WriteLine("center of the crosshairs.");
  PlaceCursor(column, 5);
  WriteLine("Press any joystick button when done.");
  Pause(SettleMs);
  SetWriteMode(WriteModeXor);

  int16_t x = 0;
  int16_t y = 0;
  // Joystick B's two counts go into one scratch variable.
  int16_t scratch = 0;
  do {
    ReadSticks(x, y, scratch, scratch);
    DrawMarker(x, y);
    ToneOn(CentreToneHz);
    Pause(FlashMs);
    ToneOn(static_cast<uint16_t>(CenteringToneHz(maxX, maxY, x, y)));
    DrawMarker(x, y);
  } while (!Button1Down() && !Button2Down());
  ToneOff();
}

}  // namespace trimscope
