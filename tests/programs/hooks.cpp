// SPDX-License-Identifier: GPL-2.0-or-later
// Hooks the keyboard interrupt and the user tick, waits in the BIOS for a
// key, and puts both vectors back before it ends.
#include "bios_calls.h"
#include "pc/pc.h"
#include "test_programs.h"

namespace {

// Counts keyboard and user tick interrupts while the BIOS waits for a key, then stores the counts
// and the key for LastHooks and shows the counts on rows 0 and 1. Both handlers chain to the
// previous ones, so the BIOS still gets the key that ends the wait. The exit code is 0 for y and 1
// for any other key.
constexpr uint8_t YesCharacter = 'y';

volatile uint16_t KeyInterrupts;
volatile uint16_t Ticks;
pc::FarAddress PreviousKeyboardHandler;
pc::FarAddress PreviousTickHandler;
HooksReport Report;

void CountKeyboardInterrupt() {
  KeyInterrupts = static_cast<uint16_t>(KeyInterrupts + 1);
  pc::ChainInterrupt(PreviousKeyboardHandler);
}

void CountTick() {
  Ticks = static_cast<uint16_t>(Ticks + 1);
  pc::ChainInterrupt(PreviousTickHandler);
}

}  // namespace

void HooksMain() {
  KeyInterrupts = 0;
  Ticks = 0;
  Report = HooksReport{0, 0, 0};
  // The old vectors are saved before the hooks go in, because a handler can run at once and chains
  // through them.
  PreviousKeyboardHandler = pc::GetVector(KeyboardHardwareVector);
  PreviousTickHandler = pc::GetVector(UserTickVector);
  pc::SetVector(KeyboardHardwareVector, pc::HandlerAddress(CountKeyboardInterrupt));
  pc::SetVector(UserTickVector, pc::HandlerAddress(CountTick));

  const uint16_t key = ReadKey();

  pc::DisableInterrupts();
  pc::SetVector(UserTickVector, PreviousTickHandler);
  pc::SetVector(KeyboardHardwareVector, PreviousKeyboardHandler);
  pc::EnableInterrupts();
  // Taken once the hooks are out, so the counts no longer change.
  Report = HooksReport{KeyInterrupts, Ticks, key};
  WriteNumber(0, 0, Report.Ticks, 0x07);
  WriteNumber(1, 0, Report.KeyInterrupts, 0x07);
  pc::Exit(pc::LowByte(key) == YesCharacter ? 0 : 1);
}

HooksReport LastHooks() { return Report; }
