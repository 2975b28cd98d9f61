// SPDX-License-Identifier: GPL-2.0-or-later
// A PC to test on: a VGA machine that the seam talks to for as long as the
// fixture lives, with helpers to let virtual time pass and to read the BIOS
// keyboard buffer without touching it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emu/bios_data.h"
#include "emu/machine.h"
#include "pc/pc.h"

namespace harness {

class TestPc {
 public:
  TestPc() : machine(*emu::FindMachineModel("vga")) { emu::CurrentMachine = &machine; }
  ~TestPc() { emu::CurrentMachine = nullptr; }
  TestPc(const TestPc&) = delete;
  TestPc& operator=(const TestPc&) = delete;

  // Lets virtual time pass in small steps, as a busy program would, so that
  // events run and interrupts are delivered on the way.
  void RunFor(emu::TimeNs durationNs, emu::TimeNs stepNs = 10 * emu::NsPerUs) {
    const emu::TimeNs endNs = machine.NowNs() + durationNs;
    while (machine.NowNs() < endNs) machine.Spend(stepNs);
  }

  // Runs until the keyboard has sent every queued byte and the last one has
  // been taken from its output buffer.
  void SettleKeyboard() {
    for (int step = 0; step < 100000; ++step) {
      if (machine.Keyboard().QueuedBytes() == 0 &&
          !(machine.Keyboard().ReadStatus() & emu::Keyboard::OutputBufferFull)) {
        return;
      }
      machine.Spend(10 * emu::NsPerUs);
    }
    ADD_FAILURE() << "the keyboard never went quiet";
  }

  // Types bytes, waiting whenever the keyboard's own buffer is full, as a
  // typist's keyboard would: none is lost.
  void SendBytes(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) {
      if (machine.Keyboard().QueuedBytes() + 1 >= emu::Keyboard::KeyboardBufferBytes)
        SettleKeyboard();
      if (byte & emu::Keyboard::BreakCodeBit) {
        machine.Keyboard().KeyUp(static_cast<uint8_t>(byte & ~emu::Keyboard::BreakCodeBit));
      } else {
        machine.Keyboard().KeyDown(byte);
      }
    }
    SettleKeyboard();
  }

  // The words in the BIOS keyboard buffer, oldest first, left in place.
  std::vector<uint16_t> BufferedKeys() const {
    std::vector<uint16_t> words;
    uint16_t head = machine.PeekWord(emu::bda::Segment, emu::bda::BufferHead);
    const uint16_t tail = machine.PeekWord(emu::bda::Segment, emu::bda::BufferTail);
    while (head != tail && words.size() < 32) {
      words.push_back(machine.PeekWord(emu::bda::Segment, head));
      head = static_cast<uint16_t>(head + 2);
      if (head >= emu::bda::BufferEnd) head = emu::bda::BufferFirst;
    }
    return words;
  }

  uint32_t TickCount() const {
    return (static_cast<uint32_t>(machine.PeekWord(emu::bda::Segment, emu::bda::TickCount + 2))
            << 16) |
           machine.PeekWord(emu::bda::Segment, emu::bda::TickCount);
  }

  // INT n through the seam, with AH and the other registers as given.
  pc::Registers Int(uint8_t number, pc::Registers registers) {
    pc::Interrupt(number, registers);
    return registers;
  }
  pc::Registers IntAh(uint8_t number, uint8_t ah) {
    pc::Registers registers{};
    registers.ax = pc::MakeWord(ah, 0);
    return Int(number, registers);
  }

  emu::Machine machine;
};

}  // namespace harness
