// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/system_bios.h"

#include "emu/bios_data.h"
#include "emu/costs.h"
#include "emu/machine.h"

namespace emu {

// Seeds the memory size in the BIOS data area, then installs two handlers that capture this object
// and answer from that area.
void SystemBios::InstallBios() {
  machine_.PokeWord(bda::Segment, bda::MemorySizeKB, ConventionalMemoryKB);
  machine_.InstallBiosVector(EquipmentVector, [this](pc::Registers& registers) {
    machine_.Spend(BiosServiceCostNs);
    // Read at each call, so display bits the video BIOS changes later still reach the caller.
    registers.ax = machine_.PeekWord(bda::Segment, bda::EquipmentWord);
  });
  machine_.InstallBiosVector(MemorySizeVector, [this](pc::Registers& registers) {
    machine_.Spend(BiosServiceCostNs);
    registers.ax = machine_.PeekWord(bda::Segment, bda::MemorySizeKB);
  });
}

}  // namespace emu
