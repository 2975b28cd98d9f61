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

// Builds the table of machine models at compile time and looks rows up in it. The constants come
// first because the rows are composed of them: each row refers to a video BIOS description and
// takes a mode set put together from ranges and single modes. Rows hold their BIOS by reference,
// so several share one description and a change to it reaches all of them. Both lookup functions
// give access to the static table itself, so their results stay valid for the whole run and are
// not the caller's to free.
constexpr ModeSet AllModes = ModeSet::Range(0x00, 0x7F);
constexpr uint8_t MonoTextMode = 0x07;
constexpr uint8_t HerculesGraphicsMode = 0x08;
constexpr uint8_t OlivettiGraphicsMode = 0x40;

// The video BIOSes: the system BIOS of the monochrome adapter and the CGA,
// the Hercules driver, and the EGA, VGA and MCGA BIOSes.
constexpr VideoBios MonoSystemBios{.services = 0,
                                   .fonts = 0,
                                   .keepScreenModes = {},
                                   .fallbackMode = MonoTextMode,
                                   .functionality = {}};
// Bit 7 counts for mode 08h alone: a request for 88h keeps the screen, while in 87h the bit has no
// effect. A mode outside the model's set, such as 03h, turns into mode 7.
constexpr VideoBios HerculesDriverBios{.services = HerculesDriverService,
                                       .fonts = 0,
                                       .keepScreenModes = ModeSet::Of(HerculesGraphicsMode),
                                       .fallbackMode = MonoTextMode,
                                       .functionality = {}};
// With no fallback, a request for a mode the model lacks, such as 0Dh, leaves the current mode in
// place. The empty set means that bit 7 of a request never counts.
constexpr VideoBios CgaSystemBios{.services = 0,
                                  .fonts = 0,
                                  .keepScreenModes = {},
                                  .fallbackMode = NoFallbackMode,
                                  .functionality = {}};
// Without VgaServices the functionality table has no use and stays zero. The rows for the
// different EGA monitors share this description and differ in their mode sets and cell heights
// instead.
constexpr VideoBios EgaBios{.services = OptionRom | FontServices | EgaServices | PaletteServices,
                            .fonts = Font14 | Alternate14,
                            .keepScreenModes = AllModes,
                            .fallbackMode = NoFallbackMode,
                            .functionality = {}};
// The scanLines value 07h sets bits 0, 1 and 2, for 200, 350 and 400 lines. The alternate fonts go
// with the 9-dot text cells of the rows that use this BIOS.
constexpr VideoBios VgaBios{
    .services = OptionRom | FontServices | EgaServices | VgaServices | PaletteServices,
    .fonts = Font14 | Font16 | Alternate14 | Alternate16,
    .keepScreenModes = AllModes,
    .fallbackMode = NoFallbackMode,
    .functionality = {.scanLines = 0x07,
                      .fontBlocks = 8,
                      .activeFontBlocks = 2,
                      .functions = {0xFF, 0x0E, 0x00, 0x00, 0x3F}}};
// The scanLines value 05h sets bits 0 and 2: 200 and 400 lines, but not 350. There are no
// alternate fonts, as the text cell is 8 dots wide, and no OptionRom bit, so no adapter ROM is
// announced.
constexpr VideoBios McgaBios{.services = FontServices | VgaServices | PaletteServices,
                             .fonts = Font14 | Font16,
                             .keepScreenModes = AllModes,
                             .fallbackMode = NoFallbackMode,
                             .functionality = {.scanLines = 0x05,
                                               .fontBlocks = 4,
                                               .activeFontBlocks = 1,
                                               .functions = {0x0F, 0x00, 0x00, 0x00, 0x00}}};

// The modes each adapter shows on its monitors.
constexpr ModeSet MonoModes = ModeSet::Of(MonoTextMode);
// Only the model with the driver resident gets mode 08h; the plain Hercules row uses MonoModes.
constexpr ModeSet HerculesDriverModes = MonoModes | ModeSet::Of(HerculesGraphicsMode);
constexpr ModeSet CgaModes = ModeSet::Range(0x00, 0x06);
constexpr ModeSet EgaMonoModes = MonoModes | ModeSet::Of(0x0F);
constexpr ModeSet EgaColourModes = CgaModes | ModeSet::Range(0x0D, 0x0E);
constexpr ModeSet EgaEnhancedModes = CgaModes | ModeSet::Range(0x0D, 0x10);
// Two ranges leave a gap, so Contains is false for 08h to 0Ch.
constexpr ModeSet VgaModes = ModeSet::Range(0x00, 0x07) | ModeSet::Range(0x0D, 0x13);
// Two single modes rather than a range from 11h to 13h, which would also admit 12h.
constexpr ModeSet McgaModes = CgaModes | ModeSet::Of(0x11) | ModeSet::Of(0x13);
// Mode 40h is 64, so it lands in bit 0 of the set's second word; the other adapter modes here all
// lie in the first. Uniting the sets merges both words and loses neither.
constexpr ModeSet Olivetti = ModeSet::Of(OlivettiGraphicsMode);

// Display combination codes.
constexpr uint8_t DccNone = 0x00;
// The "vga" and "vga-mono" rows share BIOS and modes; apart from the name, only the monitor and
// this code differ.
constexpr uint8_t DccVgaMono = 0x07;
constexpr uint8_t DccVgaColour = 0x08;
constexpr uint8_t DccMcgaColour = 0x0C;

using enum AdapterType;
using enum MonitorType;

// The initialisers must follow the field order of MachineModel. Each row's defaultStartMode is in
// its modes, and its textWindowBytes fits in its videoMemoryKB: the CGA's 4000h bytes are exactly
// its 16 KB. Keep both true in a new row, and give it a name of its own, since a lookup stops at
// the first match.
constexpr MachineModel Models[] = {
    {.name = "mda",
     .adapter = Mda,
     .monitor = Mono,
     .videoMemoryKB = 4,
     .olivetti = false,
     .defaultStartMode = 7,
     .bios = MonoSystemBios,
     .modes = MonoModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x1000,
     .displayCombination = DccNone},
    {.name = "hercules",
     .adapter = Hercules,
     .monitor = Mono,
     .videoMemoryKB = 64,
     .olivetti = false,
     .defaultStartMode = 7,
     .bios = MonoSystemBios,
     .modes = MonoModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x1000,
     .displayCombination = DccNone},
    {.name = "hercules-driver",
     .adapter = HerculesDriver,
     .monitor = Mono,
     .videoMemoryKB = 64,
     .olivetti = false,
     .defaultStartMode = 7,
     .bios = HerculesDriverBios,
     .modes = HerculesDriverModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x1000,
     .displayCombination = DccNone},
    {.name = "cga",
     .adapter = Cga,
     .monitor = Colour,
     .videoMemoryKB = 16,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = CgaSystemBios,
     .modes = CgaModes,
     .textCellHeight = 8,
     .textCellWidth = 8,
     .textWindowBytes = 0x4000,
     .displayCombination = DccNone},
    {.name = "ega",
     .adapter = Ega,
     .monitor = Enhanced,
     .videoMemoryKB = 256,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = EgaBios,
     .modes = EgaEnhancedModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "ega-64k",
     .adapter = Ega,
     .monitor = Enhanced,
     .videoMemoryKB = 64,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = EgaBios,
     .modes = EgaEnhancedModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "ega-200",
     .adapter = Ega,
     .monitor = Colour,
     .videoMemoryKB = 256,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = EgaBios,
     .modes = EgaColourModes,
     .textCellHeight = 8,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "ega-mono",
     .adapter = Ega,
     .monitor = Mono,
     .videoMemoryKB = 256,
     .olivetti = false,
     .defaultStartMode = 7,
     .bios = EgaBios,
     .modes = EgaMonoModes,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "vga",
     .adapter = Vga,
     .monitor = AnalogColour,
     .videoMemoryKB = 256,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = VgaBios,
     .modes = VgaModes,
     .textCellHeight = 16,
     .textCellWidth = 9,
     .textWindowBytes = 0x8000,
     .displayCombination = DccVgaColour},
    {.name = "vga-mono",
     .adapter = Vga,
     .monitor = AnalogMono,
     .videoMemoryKB = 256,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = VgaBios,
     .modes = VgaModes,
     .textCellHeight = 16,
     .textCellWidth = 9,
     .textWindowBytes = 0x8000,
     .displayCombination = DccVgaMono},
    {.name = "mcga",
     .adapter = Mcga,
     .monitor = AnalogColour,
     .videoMemoryKB = 64,
     .olivetti = false,
     .defaultStartMode = 3,
     .bios = McgaBios,
     .modes = McgaModes,
     .textCellHeight = 16,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccMcgaColour},
    {.name = "olivetti-cga",
     .adapter = Cga,
     .monitor = Colour,
     .videoMemoryKB = 32,
     .olivetti = true,
     .defaultStartMode = 3,
     .bios = CgaSystemBios,
     .modes = CgaModes | Olivetti,
     .textCellHeight = 8,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "olivetti-ega",
     .adapter = Ega,
     .monitor = Enhanced,
     .videoMemoryKB = 256,
     .olivetti = true,
     .defaultStartMode = 3,
     .bios = EgaBios,
     .modes = EgaEnhancedModes | Olivetti,
     .textCellHeight = 14,
     .textCellWidth = 8,
     .textWindowBytes = 0x8000,
     .displayCombination = DccNone},
    {.name = "olivetti-vga",
     .adapter = Vga,
     .monitor = AnalogColour,
     .videoMemoryKB = 256,
     .olivetti = true,
     .defaultStartMode = 3,
     .bios = VgaBios,
     .modes = VgaModes | Olivetti,
     .textCellHeight = 16,
     .textCellWidth = 9,
     .textWindowBytes = 0x8000,
     .displayCombination = DccVgaColour},
};

}  // namespace

// The span takes its length from the array, so a new row shows up here without further change, in
// table order.
std::span<const MachineModel> AllMachineModels() { return Models; }

// Compares whole names, case included: "ega" does not find "ega-64k", and "VGA" or an empty name
// finds nothing.
const MachineModel* FindMachineModel(std::string_view name) {
  // Iterates by reference, because the address returned must be that of the table's row and not of
  // a loop copy.
  for (const MachineModel& model : Models) {
    if (model.name == name) return &model;
  }
  return nullptr;
}

}  // namespace emu
