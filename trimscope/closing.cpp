// SPDX-License-Identifier: GPL-2.0-or-later
// The closing screen: back to colour text, the advice, a wait for a button.
#include "gameport/gameport.h"
#include "trimscope/console.h"
#include "trimscope/graphics.h"
#include "trimscope/phases.h"

namespace trimscope {

namespace {

constexpr int16_t ColourTextMode = 3;
constexpr int16_t LightGrey = 7;
constexpr int16_t Black = 0;
constexpr uint16_t SettleMs = 500;

}  // namespace

void ShowClosing() {
  // The mode is set before any text, so the advice is not written onto the graphics screen.
  SetVideoMode(ColourTextMode);
  SetTextForeground(LightGrey);
  SetTextBackground(Black);
  WriteLine("Your joystick is now properly calibrated.  But that DOESN'T mean you should");
  WriteLine("skip the \"calibration\" process of whatever game you happen to play.  THAT");
  WriteLine("process remaps your new joystick settings to that particular game.");
  WriteLine("Press any joystick button to leave Trimscope.");
  // A button still held on entry would end the loop below at once; the half second leaves time to
  // let go.
  Pause(SettleMs);
  // Either button ends the wait. The loop reads no keys, so a Ctrl-Break only sets its flag here.
  while (!Button1Down() && !Button2Down()) {
  }
}

}  // namespace trimscope
