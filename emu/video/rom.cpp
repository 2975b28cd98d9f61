// SPDX-License-Identifier: GPL-2.0-or-later
// The ROM bytes that identify the machine and hold the video BIOS's tables.
//
//   F000:FFFE      model byte: FCh (AT class), 00h on AT&T/Olivetti machines
//   FC00:0050      "OLIV" on AT&T/Olivetti machines
//   C000:0000      55h AAh, size in 512-byte blocks: the EGA and VGA option ROM,
//                  which holds the fonts and the static functionality table
//   F000:FA6E      the first 128 characters of the 8x8 font (every PC BIOS)
//   F000:8000...   the other fonts and the MCGA's static table (no option ROM)
//
// Programs read these with ordinary memory reads; writes to them are ignored.
#include <algorithm>
#include <cstring>

#include "emu/machine.h"
#include "emu/video/layout.h"
#include "emu/video/video.h"

namespace emu {

using namespace video;

namespace {

constexpr uint8_t OlivettiSignature[] = {'O', 'L', 'I', 'V'};
constexpr uint16_t UpperHalfBytes = 128 * 8;
constexpr size_t StaticTableBytes = 16;
constexpr uint8_t ModeBitmapModes = 0x18;  // three bytes: modes 00h-17h
constexpr size_t StaticScanLines = 0x07;
constexpr size_t StaticFontBlocks = 0x08;
constexpr size_t StaticActiveFontBlocks = 0x09;
constexpr size_t StaticFunctions = 0x0A;  // five bytes

void PokeBytes(Machine& machine, uint16_t segment, uint16_t offset, const uint8_t* bytes,
               size_t count) {
  std::memcpy(machine.Memory() + Machine::Linear(segment, offset), bytes, count);
}

}  // namespace

pc::FarAddress Video::FontAddress(uint8_t height) const {
  if (Has(OptionRom)) {
    const uint16_t offset = height == 8    ? VideoFont8Offset
                            : height == 14 ? VideoFont14Offset
                                           : VideoFont16Offset;
    return pc::MakeFarAddress(VideoRomSegment, offset);
  }
  const uint16_t offset = height == 8    ? CgaFontOffset
                          : height == 14 ? SystemFont14Offset
                                         : SystemFont16Offset;
  return pc::MakeFarAddress(SystemRomSegment, offset);
}

pc::FarAddress Video::UpperFont8Address() const {
  if (Has(OptionRom)) {
    return pc::MakeFarAddress(VideoRomSegment, VideoFont8Offset + UpperHalfBytes);
  }
  return pc::MakeFarAddress(SystemRomSegment, SystemFont8UpperOffset);
}

pc::FarAddress Video::AlternateFontAddress() const {
  return Has(OptionRom) ? pc::MakeFarAddress(VideoRomSegment, VideoAlternateFontOffset)
                        : pc::MakeFarAddress(SystemRomSegment, SystemAlternateFontOffset);
}

pc::FarAddress Video::StaticTableAddress() const {
  return Has(OptionRom) ? pc::MakeFarAddress(VideoRomSegment, VideoStaticTableOffset)
                        : pc::MakeFarAddress(SystemRomSegment, SystemStaticTableOffset);
}

void Video::InstallRom() {
  machine_.Poke(SystemRomSegment, ModelByteOffset, model_.olivetti ? ModelOlivetti : ModelAt);
  if (model_.olivetti) {
    PokeBytes(machine_, OlivettiSegment, OlivettiOffset, OlivettiSignature,
              sizeof OlivettiSignature);
  }
  if (Has(OptionRom)) {
    machine_.Poke(VideoRomSegment, 0, RomSignature0);
    machine_.Poke(VideoRomSegment, 1, RomSignature1);
    machine_.Poke(VideoRomSegment, 2, RomBlocks);
  }

  // Every machine has the 8x8 font in its system ROM; the BIOSes with font
  // services bring the taller ones.
  const auto place = [&](pc::FarAddress at, const uint8_t* bytes, size_t count) {
    PokeBytes(machine_, pc::SegmentOf(at), pc::OffsetOf(at), bytes, count);
  };
  const uint8_t* font8 = Font8x8().bits.data();
  place(pc::MakeFarAddress(SystemRomSegment, CgaFontOffset), font8, UpperHalfBytes);
  place(pc::MakeFarAddress(SystemRomSegment, SystemFont8UpperOffset), font8 + UpperHalfBytes,
        UpperHalfBytes);
  const uint8_t fonts = model_.bios.fonts;
  if (Has(OptionRom)) place(FontAddress(8), font8, Font8x8().bits.size());
  if (fonts & Font14) place(FontAddress(14), Font8x14().bits.data(), Font8x14().bits.size());
  if (fonts & Font16) place(FontAddress(16), Font8x16().bits.data(), Font8x16().bits.size());
  // The 9-dot replacement tables hold no entries: a zero byte ends them.
  if (fonts & (Alternate14 | Alternate16)) {
    machine_.Poke(pc::SegmentOf(AlternateFontAddress()), pc::OffsetOf(AlternateFontAddress()), 0);
  }
  const pc::FarAddress upper = UpperFont8Address();
  machine_.PokeVector(UpperFontVector, upper);

  // The static functionality table of INT 10h AH=1Bh.
  if (Has(VgaServices)) {
    const StaticFunctionality& functionality = model_.bios.functionality;
    std::array<uint8_t, StaticTableBytes> table{};
    for (uint8_t mode = 0; mode < ModeBitmapModes; ++mode) {
      if (ModeFor(mode))
        table[mode / 8] = static_cast<uint8_t>(table[mode / 8] | (1u << (mode % 8)));
    }
    table[StaticScanLines] = functionality.scanLines;
    table[StaticFontBlocks] = functionality.fontBlocks;
    table[StaticActiveFontBlocks] = functionality.activeFontBlocks;
    std::copy(functionality.functions.begin(), functionality.functions.end(),
              table.begin() + StaticFunctions);
    place(StaticTableAddress(), table.data(), table.size());
  }
}

}  // namespace emu
