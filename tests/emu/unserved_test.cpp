// SPDX-License-Identifier: GPL-2.0-or-later
// Guest calls that the BIOS of a model would serve and the emulated PC does
// not are noted once per kind and leave the registers as they were; calls
// that the real BIOS of that model ignores too, and calls it serves, are
// not noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/machine.h"

namespace emu {
namespace {

struct Call {
  uint8_t vector;
  uint16_t ax;
  uint16_t bx;
};

TEST(Unserved, NotedForWhatTheModelledBiosWouldServe) {
  struct Case {
    const char* model;
    Call call;
    std::vector<std::string> noted;
  };
  const Case cases[] = {
      // Every PC BIOS has these.
      {"vga", {0x10, 0x0B00, 0x0001}, {"INT 10h AH=0Bh"}},
      {"mda", {0x10, 0x0400, 0}, {"INT 10h AH=04h"}},
      {"cga", {0x10, 0x1300, 0}, {"INT 10h AH=13h"}},
      // The CGA's and the MDA's system BIOS have no EGA or VGA services:
      // the adapter probes go unanswered on a real one too.
      {"cga", {0x10, 0x1200, 0x0010}, {}},
      {"mda", {0x10, 0x1A00, 0}, {}},
      {"cga", {0x10, 0x1B00, 0}, {}},
      {"cga", {0x10, 0x1130, 0}, {}},
      {"mda", {0x10, 0x1003, 0}, {}},
      // Served here: palette AL=03h, font information, EGA information.
      {"vga", {0x10, 0x1003, 0x0000}, {}},
      {"ega", {0x10, 0x1130, 0x0200}, {}},
      {"ega", {0x10, 0x1200, 0x0010}, {}},
      // The subfunctions each BIOS has.
      {"ega", {0x10, 0x1002, 0}, {"INT 10h AX=1002h"}},
      {"ega", {0x10, 0x1007, 0}, {}},
      {"vga", {0x10, 0x1007, 0}, {"INT 10h AX=1007h"}},
      {"ega", {0x10, 0x1104, 0}, {}},
      {"vga", {0x10, 0x1114, 0}, {"INT 10h AX=1114h"}},
      {"ega", {0x10, 0x1200, 0x0030}, {}},
      {"vga", {0x10, 0x1200, 0x0030}, {"INT 10h AH=12h BL=30h"}},
      {"vga", {0x10, 0x1C00, 0}, {"INT 10h AH=1Ch"}},
      {"mcga", {0x10, 0x1C00, 0}, {}},
      // No such function on any BIOS.
      {"vga", {0x10, 0x5500, 0}, {}},
      // The enhanced keyboard's BIOS.
      {"vga", {0x16, 0x0305, 0}, {"INT 16h AH=03h"}},
      {"ega", {0x16, 0x1200, 0}, {"INT 16h AH=12h"}},
      {"vga", {0x16, 0x5500, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.model << " INT " << std::hex << int{c.call.vector}
                                      << " AX=" << c.call.ax << " BX=" << c.call.bx);
    Machine machine(*FindMachineModel(c.model));
    pc::Registers registers{};
    registers.ax = c.call.ax;
    registers.bx = c.call.bx;
    const pc::Registers before = registers;
    machine.SoftwareInterrupt(c.call.vector, registers);
    EXPECT_EQ(machine.Unserved(), c.noted);
    if (!c.noted.empty()) {
      EXPECT_EQ(registers.ax, before.ax);
      EXPECT_EQ(registers.bx, before.bx);
      EXPECT_EQ(registers.cx, before.cx);
      EXPECT_EQ(registers.dx, before.dx);
    }
  }
}

TEST(Unserved, EachKindOnceInTheOrderFirstMade) {
  Machine machine(*FindMachineModel("vga"));
  for (const uint16_t ax : {0x0B00, 0x1002, 0x0B01, 0x1002, 0x1007, 0x0B00}) {
    pc::Registers registers{};
    registers.ax = ax;
    machine.SoftwareInterrupt(0x10, registers);
  }
  const std::vector<std::string> expected = {"INT 10h AH=0Bh", "INT 10h AX=1002h",
                                             "INT 10h AX=1007h"};
  EXPECT_EQ(machine.Unserved(), expected);
}

}  // namespace
}  // namespace emu
