// SPDX-License-Identifier: GPL-2.0-or-later
// Stick and trigger sampling at the game control adapter (port 0x201).
//
// A sample fires the four one-shots with one write and polls the port a
// fixed number of times with interrupts held off; each axis value is the
// number of polls that found its line still high, plus one for every earlier
// change of the same sample, kept to 8 bits.  Triggers are the four buttons,
// read now or latched at every timer tick once trigger reading is on.
#ifndef STICKMON_SAMPLING_H
#define STICKMON_SAMPLING_H

#include <stdint.h>

namespace stickmon {

// Polls made by every sample, whatever the lines do.  Only polls 1 to
// SampleWindow - 1 can record a change.
constexpr int16_t SampleWindow = 257;

// 0: takes a sample and returns joystick A's X value; 1, 2, 3: joystick A's
// Y, joystick B's X and Y values as the latest sample left them, without
// touching the port.  0 to 255.  Any other argument ends the program with
// "Illegal function call".
int16_t StickValue(int16_t which);

// Switches trigger reading on for the rest of the run and starts latching
// presses at every timer tick.
void EnableTriggers();

// 0 to 7: even arguments give the latched press of a trigger and clear the
// latch, odd ones its state now; -1 down, 0 up.  Before EnableTriggers, or
// with any other argument, the program ends with "Illegal function call".
int16_t TriggerValue(int16_t which);

// Program start-up: all stored values and latches 0, trigger reading off, no
// tick hook.
void StartSampling();

// Program end: the timer-tick hook, if installed, is removed.
void StopSampling();

}  // namespace stickmon

#endif
