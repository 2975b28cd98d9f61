// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O ports as the bus decodes them.  Each device declares the ports it
// answers; an access goes to the devices that declared that port.
//
// A read comes from the one device that drives the port, or, when none does,
// is the floating bus: OpenBus.  A write reaches every device that listens to
// the port, or none, and is then lost.  Port 61h has two listeners: the
// timer (its gate and speaker bits, which it also reads back) and the
// keyboard (its acknowledge bit).
//
// A device may also tell the bus until when what it answers on a port stays
// the same (DeclareSteady): the machine's clock then ends no later than
// that, and a read in time is that answer with nothing else to look at.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "emu/time.h"

namespace emu {

// What a read of a port that nothing drives gives.
constexpr uint8_t OpenBus = 0xFF;

// A device on the I/O bus.  Accesses come at non-decreasing times.
class PortDevice {
 public:
  virtual uint8_t ReadPort(uint16_t port, TimeNs nowNs) = 0;
  virtual void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) = 0;

 protected:
  ~PortDevice() = default;
};

enum PortAccess : uint8_t {
  DrivesReads = 0x01,
  ListensToWrites = 0x02,
  ReadsAndWrites = DrivesReads | ListensToWrites,
};

// What a port answers while it stays the same, step by step as far as the
// device knows it: while one is held, every read of the port before
// UntilNs() gives Value(), and the steps after it follow as their times
// come (MoveTo).  The device that holds it holds a new one or drops it
// whenever what it would answer may change otherwise.
class SteadyAnswer {
 public:
  static constexpr int MaxSteps = 5;
  struct Step {
    uint8_t value;
    TimeNs untilNs;
  };

  bool Held() const { return portAndValue_ != None; }
  bool HeldAt(TimeNs nowNs) const { return Held() && nowNs < UntilNs(); }
  // The port in the low half, the value above it: for the machine's fast
  // path, one load and one comparison tell whether a read of a port is the
  // held answer.  With none held it is port FFFFh, which nothing decodes,
  // answering the open bus: so a read of that port gives what it would.
  uint32_t PortAndValue() const { return portAndValue_; }
  static uint16_t PortOf(uint32_t portAndValue) { return static_cast<uint16_t>(portAndValue); }
  static uint8_t ValueOf(uint32_t portAndValue) { return static_cast<uint8_t>(portAndValue >> 16); }
  uint8_t Value() const { return ValueOf(portAndValue_); }
  TimeNs UntilNs() const { return steps_[step_].untilNs; }
  // The port whose answer this is (0 before a device declared one).
  uint16_t Port() const { return port_; }

  // Holds value from now until untilNs, as the first step.
  void Hold(uint8_t value, TimeNs untilNs) {
    steps_[0] = {value, untilNs};
    stepCount_ = 1;
    Show(0);
  }
  // Adds the step that follows the last one, until untilNs.
  void Then(uint8_t value, TimeNs untilNs) {
    assert(stepCount_ < MaxSteps && steps_[stepCount_ - 1].untilNs < untilNs);
    steps_[stepCount_++] = {value, untilNs};
  }
  void Drop() { portAndValue_ = None; }
  // Moves on to the step that holds at nowNs, or drops the answer after
  // its last.
  void MoveTo(TimeNs nowNs);

 private:
  friend class PortDecoder;
  static constexpr uint32_t None = 0xFFFFu | uint32_t{OpenBus} << 16;
  void Show(int step) {
    step_ = step;
    portAndValue_ = port_ | uint32_t{steps_[step].value} << 16;
  }
  uint32_t portAndValue_ = None;
  uint16_t port_ = 0;
  int step_ = 0;
  int stepCount_ = 0;
  std::array<Step, MaxSteps> steps_{};
};

class PortDecoder {
 public:
  // The ISA bus decodes ten address lines: ports 0 to 3FFh.
  static constexpr uint16_t PortCount = 0x400;
  static_assert(PortCount <= 0xFFFF, "port FFFFh stands for no steady answer");

  // The device answers the ports first to last as access says.  Two devices
  // never drive the same port.
  void Declare(uint16_t first, uint16_t last, PortAccess access, PortDevice& device);
  void Declare(uint16_t port, PortAccess access, PortDevice& device) {
    Declare(port, port, access, device);
  }

  // The device, which drives the port, holds its steady answers there.  A
  // write to that port changes nothing but that answer: it schedules
  // nothing and raises no interrupt.  One port of the bus has this fast path
  // (a second is the emulator's mistake): the one polled in timing loops.
  SteadyAnswer& DeclareSteady(uint16_t port, const PortDevice& device);
  SteadyAnswer& Steady() { return steady_; }
  const SteadyAnswer& Steady() const { return steady_; }

  uint8_t Read(uint16_t port, TimeNs nowNs) const {
    PortDevice* const driver = port < PortCount ? drivers_[port] : nullptr;
    return driver != nullptr ? driver->ReadPort(port, nowNs) : OpenBus;
  }
  void Write(uint16_t port, uint8_t value, TimeNs nowNs) const {
    PortDevice* const listener = port < PortCount ? soleListeners_[port] : nullptr;
    if (listener != nullptr) {
      listener->WritePort(port, value, nowNs);
      return;
    }
    WriteToEveryListener(port, value, nowNs);
  }

 private:
  struct Range {
    uint16_t first;
    uint16_t last;
    PortAccess access;
    PortDevice* device;
    bool Covers(uint16_t port, PortAccess wanted) const {
      return port >= first && port <= last && (access & wanted) != 0;
    }
  };
  void WriteToEveryListener(uint16_t port, uint8_t value, TimeNs nowNs) const;

  SteadyAnswer steady_;
  std::vector<Range> ranges_;
  // The device that drives each port, and the one that listens to it where
  // only one does, for an access in one look.
  std::array<PortDevice*, PortCount> drivers_{};
  std::array<PortDevice*, PortCount> soleListeners_{};
};

}  // namespace emu
