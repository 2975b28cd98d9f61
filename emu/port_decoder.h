// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O ports as the bus decodes them.  Each device declares the ports it
// answers; an access goes to the devices that declared that port.
//
// A read comes from the one device that drives the port, or, when none does,
// is the floating bus: OpenBus.  A write reaches every device that listens to
// the port, or none, and is then lost.  Port 61h has two listeners: the
// timer (its gate and speaker bits, which it also reads back) and the
// keyboard (its acknowledge bit).
#pragma once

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

class PortDecoder {
 public:
  // The device answers the ports first to last as access says.  Two devices
  // never drive the same port.
  void Declare(uint16_t first, uint16_t last, PortAccess access, PortDevice& device);
  void Declare(uint16_t port, PortAccess access, PortDevice& device) {
    Declare(port, port, access, device);
  }

  uint8_t Read(uint16_t port, TimeNs nowNs) const;
  void Write(uint16_t port, uint8_t value, TimeNs nowNs) const;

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
  std::vector<Range> ranges_;
};

}  // namespace emu
