// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/system_bios.h"

#include "emu/bios_data.h"
#include "emu/costs.h"
#include "emu/machine.h"

namespace emu {

void SystemBios::InstallBios() {
  machine_.PokeWord(bda::Segment, bda::MemorySizeKb, ConventionalMemoryKb);
  machine_.InstallBiosVector(EquipmentVector, [this](pc::Registers& r) {
    machine_.Spend(BiosServiceCostNs);
    r.ax = machine_.PeekWord(bda::Segment, bda::EquipmentWord);
  });
  machine_.InstallBiosVector(MemorySizeVector, [this](pc::Registers& r) {
    machine_.Spend(BiosServiceCostNs);
    r.ax = machine_.PeekWord(bda::Segment, bda::MemorySizeKb);
  });
}

}  // namespace emu
