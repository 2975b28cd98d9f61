// SPDX-License-Identifier: GPL-2.0-or-later
// The game-port reader: the only way the calibration tool touches the
// analog joystick adapter.
//
//   port 0x201, read:  bits 0-3 axis lines A-X, A-Y, B-X, B-Y (1 while the
//                      one-shot runs), bit 4 button A1, bit 5 button A2
//                      (0 while pressed)
//   port 0x201, write: any byte fires all four one-shots
//
// A count is the number of polls from the firing write up to and including
// the poll that found the line low: 1 to 65535, where 65535 also stands for
// a line that did not drop within PollLimit polls.  Counts are never turned
// into time; they grow with the speed of the processor and the bus.
#ifndef GAMEPORT_GAMEPORT_H
#define GAMEPORT_GAMEPORT_H

#include <stdint.h>

namespace trimscope {

constexpr uint16_t GamePort = 0x201;
// The most polls that one wait for idle or one timing loop makes.
constexpr uint16_t PollLimit = 65535;

constexpr uint8_t AxisAX = 0x01;
constexpr uint8_t AxisAY = 0x02;
constexpr uint8_t AxisBX = 0x04;
constexpr uint8_t AxisBY = 0x08;
constexpr uint8_t ButtonA1 = 0x10;
constexpr uint8_t ButtonA2 = 0x20;

// Waits for the masked axis line to be idle, fires the one-shots and counts
// polls until the line drops, with interrupts off only while it counts.
void TimeAxis(uint8_t mask, int16_t& destination);

// Four timings, each after a firing write of its own, stored in the order
// A X, A Y, B X, B Y: when one variable is passed twice, the later store wins.
void ReadSticks(int16_t& ax, int16_t& ay, int16_t& bx, int16_t& by);

// One port read each: true while joystick A's button 1 (2) is pressed.
bool Button1Down();
bool Button2Down();

}  // namespace trimscope

#endif
