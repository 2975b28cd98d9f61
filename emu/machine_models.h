// SPDX-License-Identifier: GPL-2.0-or-later
// The PCs the emulator offers, one machine model a row: a display adapter
// with its monitor and memory, and what its video BIOS answers.  The
// programs tell the models apart only through what the hardware and the BIOS
// show (equipment word, video BIOS services, ROM bytes); the video BIOS asks
// this table, never the adapter's name, what to show.
#pragma once

#include <array>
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

// A set of BIOS video mode numbers, 00h to 7Fh.
class ModeSet {
 public:
  constexpr ModeSet() = default;
  static constexpr ModeSet Range(uint8_t first, uint8_t last) {
    ModeSet set;
    for (unsigned mode = first; mode <= last; ++mode)
      set.bits_[mode / 64] |= uint64_t{1} << (mode % 64);
    return set;
  }
  static constexpr ModeSet Of(uint8_t mode) { return Range(mode, mode); }
  constexpr ModeSet operator|(ModeSet other) const {
    ModeSet set;
    set.bits_ = {bits_[0] | other.bits_[0], bits_[1] | other.bits_[1]};
    return set;
  }
  constexpr bool Contains(uint8_t mode) const {
    return mode < 128 && ((bits_[mode / 64] >> (mode % 64)) & 1) != 0;
  }

 private:
  std::array<uint64_t, 2> bits_{};
};

// The video BIOS services beyond mode set and query, cursor, scrolling,
// characters, pixels and teletype, which every adapter's BIOS has.
enum VideoService : uint8_t {
  // 55h AAh at C000:0000: the fonts and tables live in the adapter's ROM.
  OptionRom = 0x01,
  // INT 10h AX=1130h font information; vector 43h follows the mode's font.
  FontServices = 0x02,
  // INT 10h AH=12h BL=10h, the BIOS data at 0040:0087-0088, and the
  // keep-screen bit of the last mode set read back by AH=0Fh.
  EgaServices = 0x04,
  // INT 10h AH=1Ah display combination, AH=1Bh state, 0040:0089.
  VgaServices = 0x08,
  // INT 10h AH=EFh of the Hercules driver.
  HerculesDriverService = 0x10,
  // INT 10h AX=1003h: attribute bit 7 blinks or brightens the background.
  PaletteServices = 0x20,
};

// The fonts the video BIOS holds besides the 8x8 font of every system ROM,
// as AX=1130h reports them.
enum RomFont : uint8_t {
  Font14 = 0x01,
  Font16 = 0x02,
  // The 9-dot replacement tables of adapters with 9-dot text.
  Alternate14 = 0x04,
  Alternate16 = 0x08,
};

// Bytes 07h-0Eh of the static functionality table that INT 10h AH=1Bh points
// at.
struct StaticFunctionality {
  uint8_t scanLines;                 // bit 0: 200, bit 1: 350, bit 2: 400
  uint8_t fontBlocks;                // character blocks
  uint8_t activeFontBlocks;          // blocks active at once
  std::array<uint8_t, 5> functions;  // palettes, fonts, DCC, save pointer, ...
};

// What one kind of video BIOS offers.
struct VideoBios {
  uint8_t services;  // VideoService bits
  uint8_t fonts;     // RomFont bits
  // The modes for which bit 7 of an AH=00h request (keep the screen) counts.
  ModeSet keepScreenModes;
  // The mode AH=00h sets for a request of a mode the adapter lacks (the
  // system BIOS that drives a monochrome adapter sets mode 7 for anything);
  // NoFallbackMode: such a request leaves the mode as it is.
  uint8_t fallbackMode;
  StaticFunctionality functionality;  // with VgaServices
};

constexpr uint8_t NoFallbackMode = 0xFF;

struct MachineModel {
  std::string_view name;  // as --machine names it
  AdapterType adapter;
  MonitorType monitor;
  uint16_t videoMemoryKB;
  bool olivetti;  // an AT&T/Olivetti system board and its signature in ROM
  uint8_t defaultStartMode;
  const VideoBios& bios;
  ModeSet modes;  // the BIOS modes this adapter can show on this monitor
  // The character cell of the text modes: scan lines, and dots across in the
  // 40- and 80-column colour text modes (mode 7 is 9 dots wide everywhere).
  uint8_t textCellHeight;
  uint8_t textCellWidth;
  // Bytes of the text memory that display pages share.
  uint32_t textWindowBytes;
  // The VGA BIOS's display combination code (AH=1Ah); 0 for none.
  uint8_t displayCombination;
};

std::span<const MachineModel> AllMachineModels();
// nullptr when no machine model has that name.
const MachineModel* FindMachineModel(std::string_view name);

}  // namespace emu
