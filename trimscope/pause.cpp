// SPDX-License-Identifier: GPL-2.0-or-later
// The busy-wait pause, calibrated once against the timer tick.
//
// The BIOS counts ticks (1193182 / 65536 Hz, about 55 ms) in the dword at
// 0040:006C.  At start the console counts the passes of a loop that reads
// the tick count's low byte until it changes; a pause then runs passes of a
// loop that reads a byte that never changes, at the same cost per pass, and
// reads no clock while it waits.
#include "pc/pc.h"
#include "trimscope/console.h"
#include "trimscope/console_state.h"

namespace trimscope {

namespace {

constexpr uint16_t BiosDataSegment = 0x40;
constexpr uint16_t TickCountOffset = 0x6C;
// The equipment word's low byte: it stays as it is while the tool runs.
constexpr uint16_t SteadyByteOffset = 0x10;
constexpr uint32_t MillisecondsPerTick = 55;

void RunPasses(uint32_t passes) {
  const uint8_t steady = pc::ReadByte(BiosDataSegment, SteadyByteOffset);
  while (passes != 0 && pc::ReadByte(BiosDataSegment, SteadyByteOffset) == steady) {
    passes = passes - 1;
  }
}

}  // namespace

uint32_t PassesPerMillisecond(uint32_t passesPerTick) {
  return passesPerTick / MillisecondsPerTick;
}

void CalibratePause() {
  // Wait for a tick to begin, then count the passes until the next one.
  const uint8_t first = pc::ReadByte(BiosDataSegment, TickCountOffset);
  while (pc::ReadByte(BiosDataSegment, TickCountOffset) == first) {
  }
  const uint8_t start = pc::ReadByte(BiosDataSegment, TickCountOffset);
  uint32_t passes = 0;
  while (pc::ReadByte(BiosDataSegment, TickCountOffset) == start) passes = passes + 1;
  Console.PassesPerTick = passes;
  Console.PassesPerMs = PassesPerMillisecond(passes);
}

uint32_t CalibratedPassesPerTick() { return Console.PassesPerTick; }

void Pause(uint16_t milliseconds) {
  for (uint16_t ms = 0; ms < milliseconds; ms = static_cast<uint16_t>(ms + 1)) {
    RunPasses(Console.PassesPerMs);
  }
}

}  // namespace trimscope
