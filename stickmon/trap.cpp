// SPDX-License-Identifier: GPL-2.0-or-later
#include "stickmon/trap.h"

#include "pc/pc.h"
#include "stickmon/program_end.h"

namespace stickmon {

namespace {

constexpr uint8_t KeyboardVector = 0x09;
// The keyboard controller's data port holds the scan code of the key.
constexpr uint16_t KeyboardDataPort = 0x60;
// Bit 7 of port 61h, pulsed high then low, acknowledges the byte.
constexpr uint16_t SystemControlPort = 0x61;
constexpr uint8_t KeyboardAcknowledgeBit = 0x80;
// The interrupt controller's command port and its end-of-interrupt command.
constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;
// The make code of F10; Shift, Ctrl and Alt send codes of their own and
// leave it as it is.
constexpr uint8_t F10MakeCode = 0x44;

TrapHandler Handler;
bool Armed;
// Set by the keyboard interrupt, read at the check points.
volatile bool Pending;
pc::FarAddress PreviousKeyboard;

// INT 09h: F10 is consumed here and never reaches the BIOS or its buffer;
// every other byte goes on to the previous handler.
void KeyboardHook() {
  const uint8_t code = pc::PortIn(KeyboardDataPort);
  if (code != F10MakeCode) {
    pc::ChainInterrupt(PreviousKeyboard);
    return;
  }
  Pending = true;
  const uint8_t control = pc::PortIn(SystemControlPort);
  pc::PortOut(SystemControlPort, static_cast<uint8_t>(control | KeyboardAcknowledgeBit));
  pc::PortOut(SystemControlPort, control);
  pc::PortOut(PicCommandPort, EndOfInterrupt);
}

}  // namespace

void StartTrap() {
  Handler = nullptr;
  Armed = false;
  Pending = false;
  PreviousKeyboard = 0;
}

void RegisterF10Handler(TrapHandler handler) { Handler = handler; }

void ArmF10Trap() {
  if (Armed) return;
  PreviousKeyboard = pc::GetVector(KeyboardVector);
  pc::SetVector(KeyboardVector, pc::HandlerAddress(KeyboardHook));
  Armed = true;
}

void CheckPoint() {
  if (!Pending || Handler == nullptr) return;
  Pending = false;
  Handler();
  // A handler ends the program; should one return, the program ends anyway.
  EndProgram();
}

void RemoveF10Trap() {
  if (!Armed) return;
  pc::SetVector(KeyboardVector, PreviousKeyboard);
  Armed = false;
}

}  // namespace stickmon
