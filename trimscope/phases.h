// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration tool's phases, run once each in this order by the flow.
#ifndef TRIMSCOPE_PHASES_H
#define TRIMSCOPE_PHASES_H

#include <stdint.h>

#include "trimscope/graphics.h"

namespace trimscope {

// Text output through the BIOS from here on; fills the record; ends the
// program with exit code 1 on a monochrome-only adapter.
void CheckAdapter(VideoConfig& config);
// The introduction; returns after one key.
void ShowIntro();
// Live button labels until "g" or "G"; ESC ends the program with code 2.
void TestButtons();
// Grows a box to the largest accepted counts of joystick A until a button.
void SweepRange(const VideoConfig& config, int16_t& maxX, int16_t& maxY);
// Crosshairs at the halved extents and a flashing marker with a tone.
void CenterStick(const VideoConfig& config, const int16_t& maxX, const int16_t& maxY);
// Back to colour text, the advice, a wait for a button.
void ShowClosing();

// The centering aid's tone for a position: 3 x ((halfX - x) + (halfY - y))
// + 1000, in 16-bit arithmetic that wraps.
int16_t CenteringToneHz(int16_t maxX, int16_t maxY, int16_t x, int16_t y);

}  // namespace trimscope

#endif
