// SPDX-License-Identifier: GPL-2.0-or-later
// The system BIOS's own services, apart from those of the devices (video,
// keyboard, timer tick):
//
//   INT 11h  equipment word (0040:0010) in AX; the video BIOS sets its
//            display bits
//   INT 12h  conventional memory size in KB (0040:0013) in AX: 640
#pragma once

#include <cstdint>

namespace emu {

class Machine;

class SystemBios {
 public:
  static constexpr uint8_t EquipmentVector = 0x11;
  static constexpr uint8_t MemorySizeVector = 0x12;
  static constexpr uint16_t ConventionalMemoryKB = 640;

  explicit SystemBios(Machine& machine) : machine_(machine) {}
  void InstallBios();

 private:
  Machine& machine_;
};

}  // namespace emu
