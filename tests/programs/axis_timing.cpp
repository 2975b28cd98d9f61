// Times one game-port axis as a DOS program does it: wait for the line to be
// idle, interrupts off, fire, count polls until the line drops, interrupts
// on.  A hooked INT 09h counts the keyboard interrupts around the count.
#include "bios_calls.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

constexpr uint8_t AxisAX = 0x01;

volatile uint16_t KeyInterrupts;
pc::FarAddress PreviousKeyboardHandler;
AxisTimingReport Report;

void CountKeyboardInterrupt() {
  KeyInterrupts = static_cast<uint16_t>(KeyInterrupts + 1);
  pc::ChainInterrupt(PreviousKeyboardHandler);
}

}  // namespace

void AxisTimingMain() {
  KeyInterrupts = 0;
  Report = AxisTimingReport{0, 0, 0};
  PreviousKeyboardHandler = pc::GetVector(KeyboardHardwareVector);
  pc::SetVector(KeyboardHardwareVector, pc::HandlerAddress(CountKeyboardInterrupt));

  uint8_t value = 0xFF;
  uint16_t idlePolls = PollLimit;
  do {
    value = pc::PortIn(GamePort);
    idlePolls = static_cast<uint16_t>(idlePolls - 1);
  } while ((value & AxisAX) != 0 && idlePolls != 0);

  pc::DisableInterrupts();
  const uint16_t before = KeyInterrupts;
  pc::PortOut(GamePort, value);
  uint16_t counter = PollLimit;
  do {
    counter = static_cast<uint16_t>(counter - 1);
  } while ((pc::PortIn(GamePort) & AxisAX) != 0 && counter != 0);
  Report.KeyInterruptsInCount = static_cast<uint16_t>(KeyInterrupts - before);
  pc::EnableInterrupts();
  Report.Count = static_cast<uint16_t>(PollLimit - counter);
  Report.KeyInterruptsAfter = KeyInterrupts;

  pc::SetVector(KeyboardHardwareVector, PreviousKeyboardHandler);
  WriteNumber(0, 0, Report.Count, 0x07);
  pc::Exit(0);
}

AxisTimingReport LastAxisTiming() { return Report; }
