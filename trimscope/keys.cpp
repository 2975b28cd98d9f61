// SPDX-License-Identifier: GPL-2.0-or-later
// Keys through the keyboard BIOS, and Ctrl-Break.
//
//   INT 16h AH=00h  wait for a key: AL character code, AH scan code; a zero
//                   word is Ctrl-Break
//   INT 16h AH=01h  ZF clear when a key waits (it stays in the buffer)
//   INT 1Bh         called by the BIOS keyboard handler on Ctrl-Break
//
// An extended key has character code 0; GetKey returns the 0 and keeps the
// scan code for the next call.  Ctrl-Break only sets a flag; it is acted on
// at the next GetKey or at the end of the next text output.
#include "pc/pc.h"
#include "trimscope/console.h"
#include "trimscope/console_state.h"

namespace trimscope {

volatile uint8_t BreakFlag;

namespace {

constexpr uint8_t ServiceReadKey = 0x00;
constexpr uint8_t ServiceKeyStatus = 0x01;
constexpr uint8_t CtrlCCode = 3;
constexpr uint8_t BreakExitCode = 255;

void BreakHandler() { BreakFlag = 1; }

bool BiosKeyWaiting() {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceKeyStatus, 0);
  r.flags = pc::ZeroFlag;
  pc::Interrupt(KeyboardInterrupt, r);
  return (r.flags & pc::ZeroFlag) == 0;
}

uint16_t BiosReadKey() {
  pc::Registers r{};
  r.ax = pc::MakeWord(ServiceReadKey, 0);
  pc::Interrupt(KeyboardInterrupt, r);
  return r.ax;
}

}  // namespace

void HookBreak() {
  Console.PreviousBreakHandler = pc::GetVector(BreakVector);
  pc::SetVector(BreakVector, pc::HandlerAddress(BreakHandler));
  Console.BreakHooked = true;
}

void UnhookBreak() {
  if (!Console.BreakHooked) return;
  pc::SetVector(BreakVector, Console.PreviousBreakHandler);
  Console.BreakHooked = false;
}

void CheckBreak() {
  if (BreakFlag == 0) return;
  BreakFlag = 0;
  while (BiosKeyWaiting()) BiosReadKey();
  Console.PendingKey = 0;
  WriteText("^C");
  ExitProgram(BreakExitCode);
}

bool KeyWaiting() { return Console.PendingKey != 0 || BiosKeyWaiting(); }

uint8_t GetKey() {
  CheckBreak();
  if (Console.PendingKey != 0) {
    const uint8_t code = Console.PendingKey;
    Console.PendingKey = 0;
    return code;
  }
  const uint16_t word = BiosReadKey();
  CheckBreak();
  const uint8_t character = pc::LowByte(word);
  const uint8_t scan = pc::HighByte(word);
  if (character != 0) return character;
  if (scan != 0) {
    Console.PendingKey = scan;
    return 0;
  }
  return CtrlCCode;
}

}  // namespace trimscope
