// SPDX-License-Identifier: GPL-2.0-or-later
// Small programs against the seam that take the paths the real programs
// take: BIOS text output and scrolling, XOR pixels, a timed game-port axis
// with interrupts off, hooked keyboard and tick interrupts, a BIOS key wait.
// Each entry procedure initialises all of its state, so tests may run it
// many times in one process.
#ifndef TESTS_PROGRAMS_TEST_PROGRAMS_H
#define TESTS_PROGRAMS_TEST_PROGRAMS_H

#include <stdint.h>

// Writes labels with INT 10h AH=02h/09h and scrolls a window with AH=06h.
void LabelsMain();
// Sets mode 6 and draws, then half erases, a line with XOR pixels and XOR
// characters.
void XorPixelsMain();
// Times joystick A's X axis with interrupts off while INT 09h is hooked.
void AxisTimingMain();
// Hooks INT 09h and INT 1Ch, waits for a key with INT 16h, restores both.
void HooksMain();
// Shows joystick A's counts and the ticks until Enter (exit 0), ESC (exit 2)
// or button A1 (exit 1); sounds 1000 Hz while button A2 is held; b sets the
// border colour.
void SeamDemoMain();

// What AxisTimingMain measured.
struct AxisTimingReport {
  uint16_t Count;                 // polls up to the one that found the line low
  uint16_t KeyInterruptsInCount;  // keyboard interrupts taken while the axis line was high
  uint16_t KeyInterruptsAfter;    // taken by the time interrupts were back on
};
AxisTimingReport LastAxisTiming();

// What HooksMain counted.
struct HooksReport {
  uint16_t KeyInterrupts;
  uint16_t Ticks;
  uint16_t Key;  // the INT 16h AH=00h word: scan code high, character low
};
HooksReport LastHooks();

#endif
