// SPDX-License-Identifier: GPL-2.0-or-later
// The text console the calibration tool writes through: a window of the
// start-up text screen, text colours, text output through the video BIOS,
// keys through the keyboard BIOS, a calibrated busy-wait pause, the speaker
// tone, Ctrl-Break and the program's exit.
//
// Positions are 1-based and relative to the window; a position outside the
// window is ignored.  Texts are zero-terminated, at most 255 characters.
#ifndef TRIMSCOPE_CONSOLE_H
#define TRIMSCOPE_CONSOLE_H

#include <stdint.h>

#include "trimscope/tone.h"

namespace trimscope {

// The window, as 0-based screen coordinates.
struct ConsoleWindowRect {
  uint8_t Left;
  uint8_t Top;
  uint8_t Right;
  uint8_t Bottom;
};

// Takes over the screen: a graphics start-up mode gives way to video mode 3,
// the window and the colours come from the screen, the pause is calibrated
// and Ctrl-Break is hooked.  Sets every piece of console state.
void ConsoleStart();

ConsoleWindowRect ConsoleWindow();
uint8_t TextAttribute();
// On: characters go straight into text memory.  Off: through the video
// BIOS, which also draws them on a graphics screen.
void SetDirectScreenWrites(bool on);
bool DirectScreenWrites();

void ClearWindow();
void PlaceCursor(int16_t column, int16_t row);
void SetTextForeground(int16_t colour);
void SetTextBackground(int16_t colour);
void WriteText(const char* text);
void WriteLine(const char* text);
void WriteLine();

bool KeyWaiting();
uint8_t GetKey();

void Pause(uint16_t milliseconds);
// Busy-loop passes per millisecond for a count of passes per timer tick.
// 32 bits wide: a fast machine makes more than 65535 passes in one tick.
uint32_t PassesPerMillisecond(uint32_t passesPerTick);
// What the calibration at start measured.
uint32_t CalibratedPassesPerTick();

[[noreturn]] void ExitProgram(uint8_t exitCode);

}  // namespace trimscope

#endif
