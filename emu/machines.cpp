/*
 * Keeps the PCs as a compile-time table and hands it out whole or as one row found by name; both
 * results point into the table, so they stay valid for the whole run.
 */
#include "emu/machines.h"

#include <array>

namespace emu {

namespace {

// A row beyond 14 fails to compile, but a missing one leaves a zeroed entry that AllMachines still
// lists.
constexpr std::array<MachineSpec, 14> Machines = {{
    {"mda", AdapterType::Mda, MonitorType::Mono, 4, false, 7},
    {"hercules", AdapterType::Hercules, MonitorType::Mono, 64, false, 7},
    {"hercules-driver", AdapterType::HerculesDriver, MonitorType::Mono, 64, false, 7},
    {"cga", AdapterType::Cga, MonitorType::Colour, 16, false, 3},
    {"ega", AdapterType::Ega, MonitorType::Enhanced, 256, false, 3},
    {"ega-64k", AdapterType::Ega, MonitorType::Enhanced, 64, false, 3},
    {"ega-200", AdapterType::Ega, MonitorType::Colour, 256, false, 3},
    {"ega-mono", AdapterType::Ega, MonitorType::Mono, 256, false, 7},
    {"vga", AdapterType::Vga, MonitorType::AnalogColour, 256, false, 3},
    {"vga-mono", AdapterType::Vga, MonitorType::AnalogMono, 256, false, 3},
    {"mcga", AdapterType::Mcga, MonitorType::AnalogColour, 64, false, 3},
    {"olivetti-cga", AdapterType::Cga, MonitorType::Colour, 32, true, 3},
    {"olivetti-ega", AdapterType::Ega, MonitorType::Enhanced, 256, true, 3},
    {"olivetti-vga", AdapterType::Vga, MonitorType::AnalogColour, 256, true, 3},
}};

}  // namespace

std::span<const MachineSpec> AllMachines() { return Machines; }

const MachineSpec* FindMachine(std::string_view name) {
  // By reference, since the row's address is returned: a copy would dangle.
  for (const MachineSpec& model : Machines) {
    // Whole name, case included: "ega" never finds "ega-64k".
    if (model.name == name) return &model;
  }
  return nullptr;
}

}  // namespace emu
