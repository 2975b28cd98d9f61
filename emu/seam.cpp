// SPDX-License-Identifier: GPL-2.0-or-later
// The seam's procedures on the emulated PC: each forwards to the machine the
// running program belongs to.
#include "emu/machine.h"
#include "pc/pc.h"

namespace pc {

// The poll loops of the programs call this more than anything else: its fast
// path starts a cache line of its own, so that what the linker places before
// it cannot split that path across lines.
[[gnu::aligned(64)]] uint8_t PortIn(uint16_t port) { return emu::CurrentMachine->PortIn(port); }
void PortOut(uint16_t port, uint8_t value) { emu::CurrentMachine->PortOut(port, value); }
void DisableInterrupts() { emu::CurrentMachine->DisableInterrupts(); }
void EnableInterrupts() { emu::CurrentMachine->EnableInterrupts(); }
void Interrupt(uint8_t number, Registers& registers) {
  emu::CurrentMachine->SoftwareInterrupt(number, registers);
}
uint8_t ReadByte(uint16_t segment, uint16_t offset) {
  return emu::CurrentMachine->ReadByte(segment, offset);
}
void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
  emu::CurrentMachine->WriteByte(segment, offset, value);
}
uint16_t ReadWord(uint16_t segment, uint16_t offset) {
  return emu::CurrentMachine->ReadWord(segment, offset);
}
void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  emu::CurrentMachine->WriteWord(segment, offset, value);
}
FarAddress GetVector(uint8_t number) { return emu::CurrentMachine->GetVector(number); }
void SetVector(uint8_t number, FarAddress handler) {
  emu::CurrentMachine->SetVector(number, handler);
}
FarAddress HandlerAddress(InterruptHandler handler) {
  return emu::CurrentMachine->HandlerAddress(handler);
}
void ChainInterrupt(FarAddress handler) { emu::CurrentMachine->ChainInterrupt(handler); }
void Exit(uint8_t returnCode) { emu::CurrentMachine->Exit(returnCode); }

}  // namespace pc
