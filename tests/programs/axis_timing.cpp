// SPDX-License-Identifier: GPL-2.0-or-later
// Times one game-port axis with the game-port reader's own TimeAxis: wait for
// the line to be idle, interrupts off, fire, count polls until the line
// drops, interrupts on.  A hooked INT 09h counts the keyboard interrupts, and
// those that came while the axis line was still high, in the middle of the
// count that interrupts must not reach.
#include "bios_calls.h"
#include "gameport/gameport.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

using namespace ::trimscope;

volatile uint16_t KeyInterrupts;
volatile uint16_t KeyInterruptsWhileCounting;
pc::FarAddress PreviousKeyboardHandler;
AxisTimingReport Report;

void CountKeyboardInterrupt() {
  KeyInterrupts = static_cast<uint16_t>(KeyInterrupts + 1);
  if ((pc::PortIn(GamePort) & AxisAX) != 0) {
    KeyInterruptsWhileCounting = static_cast<uint16_t>(KeyInterruptsWhileCounting + 1);
  }
  pc::ChainInterrupt(PreviousKeyboardHandler);
}

}  // namespace

void AxisTimingMain() {
  KeyInterrupts = 0;
  KeyInterruptsWhileCounting = 0;
  Report = AxisTimingReport{0, 0, 0};
  PreviousKeyboardHandler = pc::GetVector(KeyboardHardwareVector);
  pc::SetVector(KeyboardHardwareVector, pc::HandlerAddress(CountKeyboardInterrupt));

  int16_t count = 0;
  TimeAxis(AxisAX, count);
  Report.Count = static_cast<uint16_t>(count);
  Report.KeyInterruptsInCount = KeyInterruptsWhileCounting;
  Report.KeyInterruptsAfter = KeyInterrupts;

  pc::SetVector(KeyboardHardwareVector, PreviousKeyboardHandler);
  WriteNumber(0, 0, Report.Count, 0x07);
  pc::Exit(0);
}

AxisTimingReport LastAxisTiming() { return Report; }
