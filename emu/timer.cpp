// SPDX-License-Identifier: GPL-2.0-or-later
// The interval timer's counters, counter 0's ticks on IRQ 0, and the speaker
// behind counter 2 and port 0x61.
//
// Counter values are derived from the time since counting began, so nothing
// runs per count; ticks are scheduled from their index, so they never drift.
#include "emu/timer.h"

#include <cassert>

#include "emu/machine.h"

namespace emu {

namespace {

constexpr uint8_t CounterSelectShift = 6;
constexpr uint8_t AccessShift = 4;
constexpr uint8_t ModeShift = 1;
constexpr uint8_t ReadBackCommand = 3;  // counter select 3: an 8254 command
constexpr uint8_t ModeSquareWave = 3;
constexpr uint8_t ModeRateGenerator = 2;
constexpr uint32_t FullCount = 65536;

// A divisor as the counter holds it: a load of 0 counts 65536.
uint32_t DivisorOf(uint16_t loaded) { return loaded == 0 ? FullCount : loaded; }

// The count of input cycles at a virtual time, without overflow for any time.
uint64_t InputCountAt(TimeNs atNs) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(atNs) * Timer::InputHz / NsPerSecond);
}

}  // namespace

TimeNs Timer::TickDueNs(uint64_t tick) {
  return static_cast<TimeNs>(static_cast<unsigned __int128>(tick) * BiosDivisor * NsPerSecond /
                             InputHz);
}

Timer::Timer(Machine& machine) : machine_(machine) {
  const Counter bios{FullCount, ModeSquareWave, LowThenHigh, true, false, false, 0, {}, 0, true, 0};
  counters_[0] = bios;
  counters_[1] = bios;
  counters_[1].divisor = RefreshDivisor;
  counters_[1].mode = ModeRateGenerator;
  counters_[2] = bios;
  counters_[2].fixed = false;
  counters_[2].gated = false;
}

void Timer::Tick() {
  ++ticksRaised_;
  machine_.RaiseIrq(IrqTimer);
  machine_.ScheduleAt(TickDueNs(ticksRaised_ + 1), [this] { Tick(); });
}

uint64_t Timer::CountsSince(TimeNs startNs) const {
  return InputCountAt(machine_.NowNs()) - InputCountAt(startNs);
}

uint16_t Timer::CounterValue(const Counter& counter) const {
  if (!counter.gated) return counter.heldValue;
  const uint64_t counts = CountsSince(counter.startNs);
  const uint32_t divisor = counter.divisor;
  uint32_t value = 0;
  if (counter.mode == ModeSquareWave) {
    // Mode 3 counts down by two and reloads every half period.
    const uint32_t half = divisor >= 2 ? divisor / 2 : 1;
    value = divisor - 2 * static_cast<uint32_t>(counts % half);
  } else if (counter.mode == ModeRateGenerator) {
    value = divisor - static_cast<uint32_t>(counts % divisor);
  } else {
    // The one-shot modes count on past zero and wrap.
    value = static_cast<uint32_t>((divisor - counts) & 0xFFFF);
  }
  return static_cast<uint16_t>(value & 0xFFFF);
}

void Timer::DeclarePorts(PortDecoder& ports) {
  ports.Declare(Counter0Port, ControlPort, ReadsAndWrites, *this);
  ports.Declare(SystemControlPort, ReadsAndWrites, *this);
}

// The counters count from timestamps: the clock is the machine's, which
// stands at nowNs during the access.
uint8_t Timer::ReadPort(uint16_t port, TimeNs) {
  if (port == SystemControlPort) return portB_;
  if (port == ControlPort) return OpenBus;  // write-only
  return ReadCounter(counters_[port - Counter0Port]);
}

void Timer::WritePort(uint16_t port, uint8_t value, TimeNs) {
  if (port == SystemControlPort) {
    WriteSystemControl(value);
  } else if (port == ControlPort) {
    WriteControl(value);
  } else if (Counter& counter = counters_[port - Counter0Port]; !counter.fixed) {
    LoadByte(counter, value);
  }
}

uint8_t Timer::ReadCounter(Counter& counter) {
  const uint16_t value = counter.latched ? *counter.latched : CounterValue(counter);
  uint8_t byte = 0;
  switch (counter.access) {
    case LowByte:
      byte = pc::LowByte(value);
      counter.latched.reset();
      break;
    case HighByte:
      byte = pc::HighByte(value);
      counter.latched.reset();
      break;
    case LowThenHigh:
    case Latch:
      if (!counter.readHigh) {
        byte = pc::LowByte(value);
        counter.readHigh = true;
      } else {
        byte = pc::HighByte(value);
        counter.readHigh = false;
        counter.latched.reset();
      }
      break;
  }
  return byte;
}

void Timer::WriteControl(uint8_t value) {
  const auto select = static_cast<uint8_t>(value >> CounterSelectShift);
  if (select == ReadBackCommand) return;  // not on the 8253
  Counter& counter = counters_[select];
  const auto access = static_cast<Access>((value >> AccessShift) & 0x03);
  if (access == Latch) {
    // A second latch before the first is read keeps the first.
    if (!counter.latched) counter.latched = CounterValue(counter);
    return;
  }
  if (counter.fixed) return;
  counter.access = access;
  uint8_t mode = static_cast<uint8_t>((value >> ModeShift) & 0x07);
  if (mode >= 6) mode = static_cast<uint8_t>(mode - 4);  // 6 and 7 are 2 and 3
  counter.mode = mode;
  counter.writeHigh = false;
  counter.readHigh = false;
  counter.latched.reset();
}

void Timer::LoadByte(Counter& counter, uint8_t value) {
  switch (counter.access) {
    case LowByte:
      counter.divisor = DivisorOf(value);
      Loaded(counter);
      break;
    case HighByte:
      counter.divisor = DivisorOf(pc::MakeWord(value, 0));
      Loaded(counter);
      break;
    case LowThenHigh:
    case Latch:
      if (!counter.writeHigh) {
        counter.lowLoaded = value;
        counter.writeHigh = true;
      } else {
        counter.divisor = DivisorOf(pc::MakeWord(value, counter.lowLoaded));
        counter.writeHigh = false;
        Loaded(counter);
      }
      break;
  }
}

void Timer::Loaded(Counter& counter) {
  counter.startNs = machine_.NowNs();
  counter.heldValue = static_cast<uint16_t>(counter.divisor & 0xFFFF);
  if (&counter == &counters_[2] && SpeakerOn()) NotifySpeaker();
}

void Timer::WriteSystemControl(uint8_t value) {
  const bool wasOn = SpeakerOn();
  const bool gate = (value & Timer2Gate) != 0;
  Counter& counter2 = counters_[2];
  if (gate && !counter2.gated) {
    // A rising gate restarts counting from the divisor.
    counter2.startNs = machine_.NowNs();
    counter2.gated = true;
  } else if (!gate && counter2.gated) {
    counter2.heldValue = CounterValue(counter2);
    counter2.gated = false;
  }
  portB_ = value;
  if (SpeakerOn() != wasOn) NotifySpeaker();
}

bool Timer::SpeakerOn() const {
  return (portB_ & (Timer2Gate | SpeakerData)) == (Timer2Gate | SpeakerData);
}

uint32_t Timer::SpeakerHz() const {
  return SpeakerOn() ? SpeakerInputHz / counters_[2].divisor : 0;
}

void Timer::NotifySpeaker() {
  if (onSpeakerChange) onSpeakerChange(machine_.NowNs(), SpeakerOn(), SpeakerHz());
}

}  // namespace emu
