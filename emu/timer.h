// The 8253 programmable interval timer and the speaker.
//
//   port 0x40..0x42: counters 0..2 (low byte, then high byte)
//   port 0x43, write: control word (0xB6: counter 2, low/high, mode 3, binary)
//   port 0x61: bit 0 gates counter 2, bit 1 drives the speaker from it
//
// Counter 0 runs at 1193182 Hz with a divisor of 65536: IRQ 0 about 18.2
// times a second.  The BIOS INT 08h handler counts ticks in the dword at
// 0040:006C and calls INT 1Ch.  The speaker sounds 1193180 / divisor Hz while
// both bits 0 and 1 of port 0x61 are set.
#pragma once

#include <cstdint>
#include <functional>

#include "emu/time.h"

namespace emu {

class Machine;

class Timer {
 public:
  explicit Timer(Machine& machine);
  void InstallBios();

  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);
  uint8_t ReadPortB() const;
  void WritePortB(uint8_t value);

  bool SpeakerOn() const;
  // 1193180 div the divisor while the speaker sounds, else 0.
  uint32_t SpeakerHz() const;
  // Called on every change that the tone log records: the speaker starts or
  // stops, or its frequency is set while it sounds.
  std::function<void(TimeNs atNs, bool on, uint32_t hz)> onSpeakerChange;

 private:
  Machine& machine_;
};

}  // namespace emu
