// SPDX-License-Identifier: GPL-2.0-or-later
// The port decoding table: reads come from the one device that drives a
// port, writes reach every device that listens to it, and a port nobody
// declared reads as the open bus; on the machine, each device's ports lead
// to it and nowhere else.
#include "emu/port_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/emu/core_fixture.h"

namespace emu {
namespace {

// A device that answers reads with its own tag and notes every access.
class NotingDevice final : public PortDevice {
 public:
  explicit NotingDevice(uint8_t tag) : tag_(tag) {}
  uint8_t ReadPort(uint16_t port, TimeNs nowNs) override {
    accesses.push_back("r" + std::to_string(port) + "@" + std::to_string(nowNs));
    return tag_;
  }
  void WritePort(uint16_t port, uint8_t value, TimeNs nowNs) override {
    accesses.push_back("w" + std::to_string(port) + "=" + std::to_string(value) + "@" +
                       std::to_string(nowNs));
  }
  std::vector<std::string> accesses;

 private:
  uint8_t tag_;
};

TEST(PortDecoder, ReadsFromTheDriverWritesToEveryListener) {
  NotingDevice first(0x11);
  NotingDevice second(0x22);
  PortDecoder ports;
  ports.Declare(0x40, 0x43, ReadsAndWrites, first);
  ports.Declare(0x61, ReadsAndWrites, first);
  ports.Declare(0x61, ListensToWrites, second);
  ports.Declare(0x60, DrivesReads, second);

  struct Case {
    uint16_t port;
    uint8_t read;
    std::vector<std::string> firstSaw;
    std::vector<std::string> secondSaw;
  };
  const Case cases[] = {
      {0x40, 0x11, {"r64@7", "w64=5@8"}, {}},
      {0x43, 0x11, {"r67@7", "w67=5@8"}, {}},
      {0x61, 0x11, {"r97@7", "w97=5@8"}, {"w97=5@8"}},
      {0x60, 0x22, {}, {"r96@7"}},
      {0x44, OpenBus, {}, {}},
      {0x3F, OpenBus, {}, {}},
      {0x0461, OpenBus, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    first.accesses.clear();
    second.accesses.clear();
    EXPECT_EQ(ports.Read(c.port, 7), c.read);
    ports.Write(c.port, 5, 8);
    EXPECT_EQ(first.accesses, c.firstSaw);
    EXPECT_EQ(second.accesses, c.secondSaw);
  }
}

TEST(PortDecoder, SteadyAnswerStepsOnAsItsTimesComeAndDropsAfterItsLast) {
  NotingDevice device(0x33);
  PortDecoder ports;
  ports.Declare(0x201, ReadsAndWrites, device);
  SteadyAnswer& steady = ports.DeclareSteady(0x201, device);
  EXPECT_FALSE(steady.Held());
  steady.Hold(0xFF, 100);
  steady.Then(0xFE, 250);
  steady.Then(0xF0, 400);
  struct Case {
    TimeNs nowNs;
    bool held;
    uint8_t value;
    TimeNs untilNs;
  };
  const Case cases[] = {
      {50, true, 0xFF, 100},  {100, true, 0xFE, 250}, {249, true, 0xFE, 250},
      {300, true, 0xF0, 400}, {400, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nowNs);
    steady.MoveTo(c.nowNs);
    ASSERT_EQ(steady.Held(), c.held);
    if (!c.held) continue;
    EXPECT_EQ(steady.Value(), c.value);
    EXPECT_EQ(steady.UntilNs(), c.untilNs);
    EXPECT_EQ(SteadyAnswer::PortOf(steady.PortAndValue()), 0x201);
  }
  // None held: the fast path's port is one that nothing decodes, and its
  // value is what such a port reads.
  EXPECT_NE(SteadyAnswer::PortOf(steady.PortAndValue()), 0x201);
  EXPECT_EQ(ports.Read(SteadyAnswer::PortOf(steady.PortAndValue()), 0),
            SteadyAnswer::ValueOf(steady.PortAndValue()));
}

TEST(MachinePorts, EachDevicesPortsLeadToIt) {
  harness::TestPc pc;
  // The PIC's mask and the timer's latch of port 61h read back what was
  // written; the CRT controller's index likewise (3D4h in mode 3).
  struct Case {
    uint16_t port;
    uint8_t value;
  };
  const Case readBack[] = {{0x21, 0x5A}, {0x61, 0x0C}, {0x3D4, 0x0E}};
  for (const Case& c : readBack) {
    SCOPED_TRACE(c.port);
    pc::PortOut(c.port, c.value);
    EXPECT_EQ(pc::PortIn(c.port), c.value);
  }
  pc::PortOut(0x21, 0x00);
  // Ports nothing drives float, whatever was written to them: the PIC's
  // command port, the timer's control word, the monochrome CRTC in a colour
  // mode, the game port's neighbours, and no aliases above 3FFh.
  for (const uint16_t port : {0x20, 0x43, 0x3B4, 0x200, 0x202, 0x601, 0x8201, 0xFFFF}) {
    SCOPED_TRACE(port);
    pc::PortOut(port, 0x00);
    EXPECT_EQ(pc::PortIn(port), OpenBus);
  }
}

}  // namespace
}  // namespace emu
