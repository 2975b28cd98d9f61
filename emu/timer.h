// SPDX-License-Identifier: GPL-2.0-or-later
// The 8253 programmable interval timer and the speaker.
//
//   port 0x40..0x42: counters 0..2 (read or load per the access mode)
//   port 0x43, write: control word
//                     bits 7-6 counter, bits 5-4 access (0 latch, 1 low byte,
//                     2 high byte, 3 low then high), bits 3-1 mode, bit 0 BCD
//                     (0xB6: counter 2, low/high, mode 3, binary)
//   port 0x61: bit 0 gates counter 2, bit 1 drives the speaker from it; the
//              port reads back what was last written (emu/system_control.h)
//
// All three counters count an input of 1193182 Hz.  Counter 0 runs at the BIOS's
// divisor of 65536: IRQ 0 about 18.2 times a second, tick n due at
// n x 65536 / 1193182 s.  Counter 1 paces the memory refresh (divisor 18).
// Both keep the BIOS's programming: loads into them are ignored.  The BIOS
// INT 08h handler counts ticks in the dword at 0040:006C (wrapping at
// midnight, 1800B0h ticks, and setting 0040:0070) and calls INT 1Ch.
//
// The speaker sounds 1193180 / divisor Hz (divisor 0 = 65536) while both bits
// 0 and 1 of port 0x61 are set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "emu/port_decoder.h"
#include "emu/system_control.h"
#include "emu/time.h"
#include "pc/pc.h"

namespace emu {

class Machine;

class Timer final : public PortDevice {
 public:
  static constexpr uint16_t Counter0Port = 0x40;
  static constexpr uint16_t Counter2Port = 0x42;
  static constexpr uint16_t ControlPort = 0x43;
  // Control word 0B6h: counter 2, low then high byte, mode 3 (square wave).
  static constexpr uint8_t Counter2SquareWave = 0xB6;
  static constexpr uint64_t InputHz = 1193182;
  // The speaker's frequency is reckoned from 1193180 Hz, as the BIOS and
  // programs divide it.
  static constexpr uint32_t SpeakerInputHz = 1193180;
  static constexpr uint32_t BiosDivisor = 65536;
  static constexpr uint32_t RefreshDivisor = 18;
  static constexpr uint8_t TickVector = 0x08;
  static constexpr uint8_t UserTickVector = 0x1C;

  // When tick n (n >= 1) of counter 0 is due, to the nanosecond rounded down.
  static TimeNs TickDueNs(uint64_t tick);

  explicit Timer(Machine& machine);
  void InstallBios();

  void DeclarePorts(PortDecoder& ports);
  uint8_t ReadPort(uint16_t port, TimeNs nowNs) override;
  void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) override;

  bool SpeakerOn() const;
  // 1193180 div the divisor while the speaker sounds, else 0.
  uint32_t SpeakerHz() const;
  // Called on every change that the tone log records: the speaker starts or
  // stops, or its frequency is set while it sounds.
  std::function<void(TimeNs atNs, bool on, uint32_t hz)> onSpeakerChange;

  // Ticks counter 0 has raised on IRQ 0 so far.
  uint64_t TicksRaised() const { return ticksRaised_; }

 private:
  enum Access : uint8_t { Latch = 0, LowByte = 1, HighByte = 2, LowThenHigh = 3 };

  struct Counter {
    uint32_t divisor;  // 1 to 65536
    uint8_t mode;
    Access access;
    bool fixed;         // keeps the BIOS's programming
    bool writeHigh;     // the next byte loaded is the high byte
    bool readHigh;      // the next byte read is the high byte
    uint8_t lowLoaded;  // the low byte of a load in progress
    std::optional<uint16_t> latched;
    TimeNs startNs;      // when counting from the divisor began
    bool gated;          // counting (gate high)
    uint16_t heldValue;  // the count while the gate is low
  };

  void Tick();
  void TimerInterrupt();
  uint16_t CounterValue(const Counter& counter) const;
  uint64_t CountsSince(TimeNs startNs) const;
  void LoadByte(Counter& counter, uint8_t value);
  void Loaded(Counter& counter);
  uint8_t ReadCounter(Counter& counter);
  void WriteControl(uint8_t value);
  void WriteSystemControl(uint8_t value);
  void NotifySpeaker();

  Machine& machine_;
  std::array<Counter, 3> counters_;
  uint8_t portB_ = 0;
  uint64_t ticksRaised_ = 0;
};

}  // namespace emu
