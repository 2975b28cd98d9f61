// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard handler (INT 09h), the keyboard service (INT 16h) and
// the default Ctrl-Break handler (INT 1Bh).
//
// INT 09h reads the scan code at port 0x60, keeps the shift and toggle
// states in 0040:0017/0018, translates make codes through the BIOS table and
// stores the words in the ring buffer at 0040:001E (head 001A, tail 001C; a
// full buffer drops the key).  Alt with keypad digits enters a character
// code, stored when Alt is released.  Ctrl-Break empties the buffer, sets
// bit 7 of 0040:0071, calls INT 1Bh and stores a zero word.
//
// INT 16h:
//   AH=00h/10h  wait for a key, return it in AX (scan high, character low)
//   AH=01h/11h  ZF set when no key waits, else ZF clear and AX = the key,
//               which stays in the buffer
//   AH=02h      shift flags (0040:0017) in AL
//   AH=05h      store CX as a key; AL = 0, or 1 when the buffer is full
#include <cassert>

#include "emu/bios_data.h"
#include "emu/costs.h"
#include "emu/keyboard.h"
#include "emu/keyboard_table.h"
#include "emu/machine.h"
#include "emu/system_control.h"
#include "emu/timer.h"

namespace emu {

namespace {

constexpr uint8_t ServiceReadKey = 0x00;
constexpr uint8_t ServiceKeyStatus = 0x01;
constexpr uint8_t ServiceShiftFlags = 0x02;
constexpr uint8_t ServiceStoreKey = 0x05;
constexpr uint8_t ServiceReadExtendedKey = 0x10;
constexpr uint8_t ServiceExtendedKeyStatus = 0x11;
// Served by the enhanced keyboard's BIOS, not by this PC.
constexpr uint8_t ServiceTypematicRate = 0x03;
constexpr uint8_t ServiceExtendedShiftFlags = 0x12;

constexpr uint8_t AnyShiftDown = bda::LeftShiftDown | bda::RightShiftDown;
constexpr uint16_t KeypadSlashWord = 0x352F;
constexpr uint16_t InsertWord = 0x5200;

struct ToggleKey {
  uint8_t makeCode;
  uint8_t onBit;    // in 0040:0017
  uint8_t downBit;  // in 0040:0018
};
constexpr ToggleKey ToggleKeys[] = {
    {ScanCapsLock, bda::CapsLockOn, bda::CapsLockDown},
    {ScanNumLock, bda::NumLockOn, bda::NumLockDown},
    {ScanScrollLock, bda::ScrollLockOn, bda::ScrollLockDown},
};

}  // namespace

void Keyboard::InstallBios() {
  machine_.PokeWord(bda::Segment, bda::BufferHead, bda::BufferFirst);
  machine_.PokeWord(bda::Segment, bda::BufferTail, bda::BufferFirst);
  machine_.PokeWord(bda::Segment, bda::BufferStartPointer, bda::BufferFirst);
  machine_.PokeWord(bda::Segment, bda::BufferEndPointer, bda::BufferEnd);
  machine_.Poke(bda::Segment, bda::ShiftFlags, 0);
  machine_.Poke(bda::Segment, bda::ShiftFlags2, 0);
  machine_.Poke(bda::Segment, bda::AltKeypad, 0);
  machine_.Poke(bda::Segment, bda::KeyboardStatus3, bda::EnhancedKeyboard);
  machine_.Poke(bda::Segment, bda::BreakFlag, 0);
  machine_.InstallBiosVector(KeyboardVector, [this](pc::Registers&) { KeyboardInterrupt(); });
  machine_.InstallBiosVector(ServiceVector,
                             [this](pc::Registers& registers) { KeyboardService(registers); });
  // The BIOS's own Ctrl-Break handler is a bare IRET.
  machine_.InstallBiosVector(BreakVector,
                             [this](pc::Registers&) { machine_.Spend(InterruptCallCostNs); });
}

// ---- INT 09h ----------------------------------------------------------------

void Keyboard::KeyboardInterrupt() {
  machine_.Spend(BiosServiceCostNs);
  HandleScanCode(machine_.PortIn(DataPort));
  machine_.PortOut(PicCommandPort, PicEndOfInterrupt);
}

void Keyboard::HandleScanCode(uint8_t code) {
  if (code == OverrunCode) {
    Beep();
    return;
  }
  uint8_t status3 = machine_.Peek(bda::Segment, bda::KeyboardStatus3);
  if (code == ExtendedPrefix) {
    machine_.Poke(bda::Segment, bda::KeyboardStatus3, status3 | bda::LastCodeWasE0);
    return;
  }
  const bool extended = (status3 & bda::LastCodeWasE0) != 0;
  machine_.Poke(bda::Segment, bda::KeyboardStatus3,
                static_cast<uint8_t>(status3 & ~bda::LastCodeWasE0));

  const bool released = (code & BreakCodeBit) != 0;
  const auto makeCode = static_cast<uint8_t>(code & ~BreakCodeBit);
  uint8_t flags = machine_.Peek(bda::Segment, bda::ShiftFlags);
  uint8_t flags2 = machine_.Peek(bda::Segment, bda::ShiftFlags2);
  auto store = [&] {
    machine_.Poke(bda::Segment, bda::ShiftFlags, flags);
    machine_.Poke(bda::Segment, bda::ShiftFlags2, flags2);
  };
  auto setBit = [](uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
  };

  // Shift keys.  Enhanced keyboards wrap their grey keys in fake shifts
  // (E0 2A, E0 AA, ...), which the BIOS ignores.
  uint8_t shiftBit = 0;
  if (makeCode == ScanLeftShift) shiftBit = bda::LeftShiftDown;
  if (makeCode == ScanRightShift) shiftBit = bda::RightShiftDown;
  if (makeCode == ScanCtrl) shiftBit = bda::CtrlDown;
  if (makeCode == ScanAlt) shiftBit = bda::AltDown;
  if (shiftBit != 0) {
    if (extended && (shiftBit & AnyShiftDown) != 0) return;
    setBit(flags, shiftBit, !released);
    store();
    if (shiftBit == bda::AltDown && released) {
      const uint8_t entered = machine_.Peek(bda::Segment, bda::AltKeypad);
      machine_.Poke(bda::Segment, bda::AltKeypad, 0);
      if (entered != 0) StoreTypedKey(entered);
    }
    return;
  }

  // Toggle keys change their state once per press, not on typematic repeats.
  const ToggleKey* toggle = nullptr;
  for (const ToggleKey& key : ToggleKeys) {
    if (key.makeCode == makeCode) toggle = &key;
  }
  if (toggle != nullptr) {
    const uint8_t toggleOn = toggle->onBit;
    const uint8_t toggleDown = toggle->downBit;
    if (released) {
      setBit(flags2, toggleDown, false);
      store();
      return;
    }
    if (makeCode == ScanScrollLock && (flags & bda::CtrlDown) && !(flags & bda::AltDown)) {
      CtrlBreak();
      return;
    }
    if (!(flags2 & toggleDown)) flags ^= toggleOn;
    setBit(flags2, toggleDown, true);
    store();
    return;
  }

  if (makeCode == ScanInsert && released) {
    setBit(flags2, bda::InsertDown, false);
    store();
    return;
  }
  if (released) return;
  TranslateMake(makeCode, extended);
}

void Keyboard::TranslateMake(uint8_t makeCode, bool extended) {
  const KeyWords* words = KeyWordsFor(makeCode);
  if (words == nullptr) return;
  uint8_t flags = machine_.Peek(bda::Segment, bda::ShiftFlags);
  const bool shift = (flags & AnyShiftDown) != 0;
  const bool keypad = makeCode >= ScanKeypadFirst && makeCode <= ScanKeypadLast;

  uint16_t word = 0;
  if (flags & bda::AltDown) {
    const int digit = KeypadDigit(makeCode);
    if (digit >= 0 && !extended) {
      // Alt and keypad digits: a character code in decimal, kept to a byte.
      const uint8_t entered = machine_.Peek(bda::Segment, bda::AltKeypad);
      machine_.Poke(bda::Segment, bda::AltKeypad, static_cast<uint8_t>(entered * 10 + digit));
      return;
    }
    word = words->alt;
  } else if (flags & bda::CtrlDown) {
    word = words->ctrl;
  } else if (keypad) {
    // The grey cursor keys of an enhanced keyboard ignore NumLock.
    const bool digits = !extended && (((flags & bda::NumLockOn) != 0) != shift);
    word = digits ? words->shift : words->normal;
  } else if (extended && makeCode == ScanKeypadSlash) {
    word = KeypadSlashWord;
  } else {
    bool upper = shift;
    if (IsLetterKey(makeCode) && (flags & bda::CapsLockOn)) upper = !upper;
    word = upper ? words->shift : words->normal;
  }
  if (word == 0) return;

  if (makeCode == ScanInsert && word == InsertWord) {
    uint8_t flags2 = machine_.Peek(bda::Segment, bda::ShiftFlags2);
    // A held Ins key repeats nothing: the insert state toggles once.
    if (flags2 & bda::InsertDown) return;
    machine_.Poke(bda::Segment, bda::ShiftFlags2, static_cast<uint8_t>(flags2 | bda::InsertDown));
    machine_.Poke(bda::Segment, bda::ShiftFlags, static_cast<uint8_t>(flags ^ bda::InsertOn));
  }
  StoreTypedKey(word);
}

void Keyboard::CtrlBreak() {
  machine_.PokeWord(bda::Segment, bda::BufferHead, bda::BufferFirst);
  machine_.PokeWord(bda::Segment, bda::BufferTail, bda::BufferFirst);
  machine_.Poke(
      bda::Segment, bda::BreakFlag,
      static_cast<uint8_t>(machine_.Peek(bda::Segment, bda::BreakFlag) | bda::BreakPressed));
  pc::Registers registers{};
  machine_.CallVector(BreakVector, registers);
  StoreKey(0x0000);
}

// ---- The ring buffer --------------------------------------------------------

bool Keyboard::StoreKey(uint16_t word) {
  const uint16_t tail = machine_.PeekWord(bda::Segment, bda::BufferTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= bda::BufferEnd) next = bda::BufferFirst;
  // One word always stays free, so that head == tail means empty.
  if (next == machine_.PeekWord(bda::Segment, bda::BufferHead)) return false;
  machine_.PokeWord(bda::Segment, tail, word);
  machine_.PokeWord(bda::Segment, bda::BufferTail, next);
  return true;
}

void Keyboard::StoreTypedKey(uint16_t word) {
  if (!StoreKey(word)) Beep();
}

void Keyboard::Beep() {
  // One beep at a time; keys lost while it sounds add nothing.
  if (beeping_) return;
  beeping_ = true;
  // The BIOS programs the timer from inside the interrupt, at no cost to
  // the program, and leaves the keyboard's acknowledge bit alone.
  Timer& timer = machine_.Timer();
  const TimeNs nowNs = machine_.NowNs();
  timer.WritePort(Timer::ControlPort, Timer::Counter2SquareWave, nowNs);
  timer.WritePort(Timer::Counter2Port, pc::LowByte(BeepDivisor), nowNs);
  timer.WritePort(Timer::Counter2Port, pc::HighByte(BeepDivisor), nowNs);
  constexpr uint8_t SpeakerBits = Timer2Gate | SpeakerData;
  const uint8_t before = timer.ReadPort(SystemControlPort, nowNs);
  timer.WritePort(SystemControlPort, static_cast<uint8_t>(before | SpeakerBits), nowNs);
  machine_.ScheduleAt(nowNs + BeepNs, [this, before] {
    // The speaker's bits go back as they were; the others stay as the
    // program has left them.
    Timer& timer = machine_.Timer();
    const TimeNs endNs = machine_.NowNs();
    const uint8_t now = timer.ReadPort(SystemControlPort, endNs);
    timer.WritePort(SystemControlPort,
                    static_cast<uint8_t>((now & ~SpeakerBits) | (before & SpeakerBits)), endNs);
    beeping_ = false;
  });
}

bool Keyboard::BufferEmpty() const {
  return machine_.PeekWord(bda::Segment, bda::BufferHead) ==
         machine_.PeekWord(bda::Segment, bda::BufferTail);
}

uint16_t Keyboard::PeekKey() const {
  return machine_.PeekWord(bda::Segment, machine_.PeekWord(bda::Segment, bda::BufferHead));
}

uint16_t Keyboard::TakeKey() {
  const uint16_t head = machine_.PeekWord(bda::Segment, bda::BufferHead);
  const uint16_t word = machine_.PeekWord(bda::Segment, head);
  uint16_t next = static_cast<uint16_t>(head + 2);
  if (next >= bda::BufferEnd) next = bda::BufferFirst;
  machine_.PokeWord(bda::Segment, bda::BufferHead, next);
  return word;
}

// ---- INT 16h ----------------------------------------------------------------

void Keyboard::WaitForKey() {
  // The BIOS waits with interrupts enabled; virtual time jumps from event to
  // event (timer ticks, the next scripted key) instead of spinning.
  const bool callerFlag = machine_.InterruptsEnabled();
  struct RestoreFlag {
    Machine& machine;
    bool flag;
    ~RestoreFlag() { machine.SetInterruptFlag(flag); }
  } restore{machine_, callerFlag};
  while (BufferEmpty()) {
    machine_.SetInterruptFlag(true);
    // Interrupts already pending are taken at once.
    machine_.Spend(0);
    if (!BufferEmpty()) break;
    [[maybe_unused]] const TimeNs before = machine_.NowNs();
    [[maybe_unused]] const TimeNs next = machine_.NextEventNs();
    machine_.IdleUntilNextEvent();
    // Inside an interrupt handler the events cannot run: the wait would
    // never end, as on a PC whose keyboard interrupt is blocked.
    assert((machine_.NowNs() != before || machine_.NextEventNs() != next) &&
           "INT 16h wait made no progress");
  }
}

void Keyboard::KeyboardService(pc::Registers& registers) {
  machine_.Spend(BiosServiceCostNs);
  switch (pc::HighByte(registers.ax)) {
    case ServiceReadKey:
    case ServiceReadExtendedKey:
      WaitForKey();
      registers.ax = TakeKey();
      break;
    case ServiceKeyStatus:
    case ServiceExtendedKeyStatus:
      if (BufferEmpty()) {
        registers.flags |= pc::ZeroFlag;
      } else {
        registers.flags &= static_cast<uint16_t>(~pc::ZeroFlag);
        registers.ax = PeekKey();
      }
      break;
    case ServiceShiftFlags:
      pc::SetLowByte(registers.ax, machine_.Peek(bda::Segment, bda::ShiftFlags));
      break;
    case ServiceStoreKey:
      pc::SetLowByte(registers.ax, StoreKey(registers.cx) ? 0 : 1);
      break;
    case ServiceTypematicRate:
    case ServiceExtendedShiftFlags:
      machine_.NoteUnserved(ServiceVector, RegisterValue("AH", pc::HighByte(registers.ax), 2));
      break;
    default:
      break;
  }
}

}  // namespace emu
