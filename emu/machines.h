// The PCs the emulator offers: a display adapter with its monitor and
// memory.  The programs tell them apart only through what the hardware and
// the BIOS show (equipment word, video BIOS services, ROM bytes).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace emu {

enum class AdapterType : uint8_t {
  Mda,             // monochrome display adapter, text only
  Hercules,        // Hercules graphics card, driver not loaded
  HerculesDriver,  // Hercules graphics card with its INT 10h driver resident
  Cga,
  Ega,
  Vga,
  Mcga,
};

enum class MonitorType : uint8_t {
  Mono,      // TTL monochrome
  Colour,    // 200-line colour display
  Enhanced,  // 350-line enhanced colour display
  AnalogMono,
  AnalogColour,
};

struct MachineSpec {
  std::string_view name;
  AdapterType adapter;
  MonitorType monitor;
  uint16_t videoMemoryKB;
  bool olivetti;  // an AT&T/Olivetti system board and its video extensions
  uint8_t defaultStartMode;
};

std::span<const MachineSpec> AllMachines();
// nullptr when no machine has that name.
const MachineSpec* FindMachine(std::string_view name);

}  // namespace emu
