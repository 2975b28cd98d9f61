// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/sampling.h"

#include "pc/pc.h"
#include "stickmon/program_end.h"

namespace stickmon {

namespace {

constexpr uint16_t GamePortAddress = 0x201;
// Any byte written fires the one-shots.
constexpr uint8_t FireValue = 0x00;
// Bits 0 to 3: the axis lines of A-X, A-Y, B-X, B-Y, 1 while timing.
constexpr uint8_t AxisLineMask = 0x0F;
constexpr int16_t AxisCount = 4;
constexpr int16_t TriggerCount = 4;
// The user timer tick, called by the BIOS's INT 08h handler.
constexpr uint8_t TimerTickVector = 0x1C;
constexpr uint8_t LatchedDown = 0xFF;
// One record per poll that can record a change: polls 1 to 256.
constexpr int16_t MaxChangeRecords = SampleWindow - 1;

struct Trigger {
  uint8_t latch;  // 0, or all ones once a press has been seen
  uint8_t lineMask;
};

// Trigger n (argument n div 2): A button 1, B button 1, A button 2, B button 2.
constexpr uint8_t TriggerLineMasks[TriggerCount] = {0x10, 0x40, 0x20, 0x80};

uint8_t StoredValues[AxisCount];
Trigger Triggers[TriggerCount];
bool TriggersOn;
bool TickHooked;
pc::FarAddress PreviousTick;

// A press counts when its line reads 0.
bool TriggerDown(uint8_t portValue, uint8_t lineMask) { return (portValue & lineMask) == 0; }

// INT 1Ch: latches every trigger that is down now and not latched yet, then
// passes the tick on.
void LatchTriggers() {
  if (TriggersOn) {
    const uint8_t portValue = pc::PortIn(GamePortAddress);
    for (int16_t n = 0; n < TriggerCount; ++n) {
      if (Triggers[n].latch == 0 && TriggerDown(portValue, Triggers[n].lineMask)) {
        Triggers[n].latch = LatchedDown;
      }
    }
  }
  pc::ChainInterrupt(PreviousTick);
}

void TakeSample() {
  // A change record: the lines that changed, and the polls before it that
  // still found them as they were (poll number - 1).
  uint8_t changedLines[MaxChangeRecords];
  uint8_t pollsBefore[MaxChangeRecords];
  int16_t recordCount = 0;

  // No interrupt handler may stretch the polls being counted.
  pc::DisableInterrupts();
  pc::PortOut(GamePortAddress, FireValue);
  uint8_t expected = AxisLineMask;
  for (int16_t poll = 1; poll <= SampleWindow; ++poll) {
    const uint8_t lines = static_cast<uint8_t>(pc::PortIn(GamePortAddress) & AxisLineMask);
    if (lines != expected && poll < SampleWindow) {
      changedLines[recordCount] = static_cast<uint8_t>(lines ^ expected);
      pollsBefore[recordCount] = static_cast<uint8_t>(poll - 1);
      ++recordCount;
      expected = lines;
    }
  }
  pc::EnableInterrupts();

  // Last to first, so that a line that changed more than once keeps the
  // value of its first change.  Each earlier record adds one.
  for (int16_t i = static_cast<int16_t>(recordCount - 1); i >= 0; --i) {
    const uint8_t value = static_cast<uint8_t>(pollsBefore[i] + i);
    for (int16_t axis = 0; axis < AxisCount; ++axis) {
      if ((changedLines[i] >> axis) & 1) StoredValues[axis] = value;
    }
  }
}

}  // namespace

int16_t StickValue(int16_t which) {
  if (which < 0 || which >= AxisCount) IllegalFunctionCall();
  if (which == 0) TakeSample();
  return StoredValues[which];
}

void EnableTriggers() {
  if (TriggersOn) return;
  TriggersOn = true;
  PreviousTick = pc::GetVector(TimerTickVector);
  pc::SetVector(TimerTickVector, pc::HandlerAddress(LatchTriggers));
  TickHooked = true;
}

int16_t TriggerValue(int16_t which) {
  if (!TriggersOn || which < 0 || which >= 2 * TriggerCount) IllegalFunctionCall();
  Trigger& trigger = Triggers[which / 2];
  if (which % 2 == 1) return TriggerDown(pc::PortIn(GamePortAddress), trigger.lineMask) ? -1 : 0;
  // The tick handler writes the latch too.
  pc::DisableInterrupts();
  const uint8_t latch = trigger.latch;
  trigger.latch = 0;
  pc::EnableInterrupts();
  return static_cast<int16_t>(static_cast<int8_t>(latch));
}

void StartSampling() {
  for (int16_t axis = 0; axis < AxisCount; ++axis) StoredValues[axis] = 0;
  for (int16_t n = 0; n < TriggerCount; ++n) Triggers[n] = Trigger{0, TriggerLineMasks[n]};
  TriggersOn = false;
  TickHooked = false;
  PreviousTick = 0;
}

void StopSampling() {
  if (!TickHooked) return;
  pc::SetVector(TimerTickVector, PreviousTick);
  TickHooked = false;
}

}  // namespace stickmon
