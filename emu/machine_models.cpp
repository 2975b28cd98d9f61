// SPDX-License-Identifier: GPL-2.0-or-later
// The machine models and their video BIOSes.
//
// Text cells are 8 lines high on the CGA and on an EGA with a 200-line colour
// monitor, 14 on the MDA, the Hercules card and other EGAs, 16 on VGA and
// MCGA; 9 dots wide in the VGA's 40- and 80-column colour text modes, 8 in
// those of the others (mode 7 is 9 dots wide everywhere).  Display pages share 4 KB of text memory
// on the monochrome adapters, the whole memory on a CGA, and 32 KB elsewhere.
#include "emu/machine_models.h"

namespace emu {

namespace {

constexpr ModeSet AllModes = ModeSet::Range(0x00, 0x7F);
constexpr uint8_t MonoTextMode = 0x07;
constexpr uint8_t HerculesGraphicsMode = 0x08;
constexpr uint8_t OlivettiGraphicsMode = 0x40;

// The video BIOSes: the system BIOS of the monochrome adapter and the CGA,
// the Hercules driver, and the EGA, VGA and MCGA BIOSes.
constexpr VideoBios MonoSystemBios{0, 0, {}, MonoTextMode, {}};
constexpr VideoBios HerculesDriverBios{
    HerculesDriverService, 0, ModeSet::Of(HerculesGraphicsMode), MonoTextMode, {}};
constexpr VideoBios CgaSystemBios{0, 0, {}, NoFallbackMode, {}};
constexpr VideoBios EgaBios{OptionRom | FontServices | EgaServices | PaletteServices,
                            Font14 | Alternate14,
                            AllModes,
                            NoFallbackMode,
                            {}};
constexpr VideoBios VgaBios{OptionRom | FontServices | EgaServices | VgaServices | PaletteServices,
                            Font14 | Font16 | Alternate14 | Alternate16,
                            AllModes,
                            NoFallbackMode,
                            {0x07, 8, 2, {0xFF, 0x0E, 0x00, 0x00, 0x3F}}};
constexpr VideoBios McgaBios{FontServices | VgaServices | PaletteServices,
                             Font14 | Font16,
                             AllModes,
                             NoFallbackMode,
                             {0x05, 4, 1, {0x0F, 0x00, 0x00, 0x00, 0x00}}};

// The modes each adapter shows on its monitors.
constexpr ModeSet MonoModes = ModeSet::Of(MonoTextMode);
constexpr ModeSet HerculesDriverModes = MonoModes | ModeSet::Of(HerculesGraphicsMode);
constexpr ModeSet CgaModes = ModeSet::Range(0x00, 0x06);
constexpr ModeSet EgaMonoModes = MonoModes | ModeSet::Of(0x0F);
constexpr ModeSet EgaColourModes = CgaModes | ModeSet::Range(0x0D, 0x0E);
constexpr ModeSet EgaEnhancedModes = CgaModes | ModeSet::Range(0x0D, 0x10);
constexpr ModeSet VgaModes = ModeSet::Range(0x00, 0x07) | ModeSet::Range(0x0D, 0x13);
constexpr ModeSet McgaModes = CgaModes | ModeSet::Of(0x11) | ModeSet::Of(0x13);
constexpr ModeSet Olivetti = ModeSet::Of(OlivettiGraphicsMode);

// Display combination codes.
constexpr uint8_t DccNone = 0x00;
constexpr uint8_t DccVgaMono = 0x07;
constexpr uint8_t DccVgaColour = 0x08;
constexpr uint8_t DccMcgaColour = 0x0C;

using enum AdapterType;
using enum MonitorType;

// name, adapter, monitor, video memory KB, AT&T/Olivetti, start mode,
// video BIOS, modes, text cell height and width, text window, DCC
constexpr MachineModel Models[] = {
    {"mda", Mda, Mono, 4, false, 7, MonoSystemBios, MonoModes, 14, 8, 0x1000, DccNone},
    {"hercules", Hercules, Mono, 64, false, 7, MonoSystemBios, MonoModes, 14, 8, 0x1000, DccNone},
    {"hercules-driver", HerculesDriver, Mono, 64, false, 7, HerculesDriverBios, HerculesDriverModes,
     14, 8, 0x1000, DccNone},
    {"cga", Cga, Colour, 16, false, 3, CgaSystemBios, CgaModes, 8, 8, 0x4000, DccNone},
    {"ega", Ega, Enhanced, 256, false, 3, EgaBios, EgaEnhancedModes, 14, 8, 0x8000, DccNone},
    {"ega-64k", Ega, Enhanced, 64, false, 3, EgaBios, EgaEnhancedModes, 14, 8, 0x8000, DccNone},
    {"ega-200", Ega, Colour, 256, false, 3, EgaBios, EgaColourModes, 8, 8, 0x8000, DccNone},
    {"ega-mono", Ega, Mono, 256, false, 7, EgaBios, EgaMonoModes, 14, 8, 0x8000, DccNone},
    {"vga", Vga, AnalogColour, 256, false, 3, VgaBios, VgaModes, 16, 9, 0x8000, DccVgaColour},
    {"vga-mono", Vga, AnalogMono, 256, false, 3, VgaBios, VgaModes, 16, 9, 0x8000, DccVgaMono},
    {"mcga", Mcga, AnalogColour, 64, false, 3, McgaBios, McgaModes, 16, 8, 0x8000, DccMcgaColour},
    {"olivetti-cga", Cga, Colour, 32, true, 3, CgaSystemBios, CgaModes | Olivetti, 8, 8, 0x8000,
     DccNone},
    {"olivetti-ega", Ega, Enhanced, 256, true, 3, EgaBios, EgaEnhancedModes | Olivetti, 14, 8,
     0x8000, DccNone},
    {"olivetti-vga", Vga, AnalogColour, 256, true, 3, VgaBios, VgaModes | Olivetti, 16, 9, 0x8000,
     DccVgaColour},
};

}  // namespace

std::span<const MachineModel> AllMachineModels() { return Models; }

const MachineModel* FindMachineModel(std::string_view name) {
  for (const MachineModel& model : Models) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

}  // namespace emu
