// The BIOS's equipment (INT 11h) and memory size (INT 12h) services: each
// returns a word of the BIOS data area in AX.  The video BIOS sets the
// display bits of the equipment word; the memory size is fixed at 640 KB.
#include "emu/bios_data.h"
#include "emu/costs.h"
#include "emu/dos.h"
#include "emu/machine.h"

namespace emu {

namespace {

constexpr uint8_t EquipmentVector = 0x11;
constexpr uint8_t MemorySizeVector = 0x12;

}  // namespace

void Dos::InstallBiosMisc() {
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
