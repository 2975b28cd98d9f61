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

bool HasOptionRom(AdapterType adapter) {
  return adapter == AdapterType::Ega || adapter == AdapterType::Vga;
}

void PokeBytes(Machine& machine, uint16_t segment, uint16_t offset, const uint8_t* bytes,
               size_t count) {
  std::memcpy(machine.Memory() + Machine::Linear(segment, offset), bytes, count);
}

}  // namespace

pc::FarAddress Video::FontAddress(uint8_t height) const {
  if (HasOptionRom(spec_.adapter)) {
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
  if (HasOptionRom(spec_.adapter)) {
    return pc::MakeFarAddress(VideoRomSegment, VideoFont8Offset + UpperHalfBytes);
  }
  return pc::MakeFarAddress(SystemRomSegment, SystemFont8UpperOffset);
}

pc::FarAddress Video::AlternateFontAddress() const {
  return HasOptionRom(spec_.adapter)
             ? pc::MakeFarAddress(VideoRomSegment, VideoAlternateFontOffset)
             : pc::MakeFarAddress(SystemRomSegment, SystemAlternateFontOffset);
}

pc::FarAddress Video::StaticTableAddress() const {
  return HasOptionRom(spec_.adapter)
             ? pc::MakeFarAddress(VideoRomSegment, VideoStaticTableOffset)
             : pc::MakeFarAddress(SystemRomSegment, SystemStaticTableOffset);
}

void Video::InstallRom() {
  Machine& m = machine_;
  m.Poke(SystemRomSegment, ModelByteOffset, spec_.olivetti ? ModelOlivetti : ModelAt);
  if (spec_.olivetti) {
    PokeBytes(m, OlivettiSegment, OlivettiOffset, OlivettiSignature, sizeof OlivettiSignature);
  }
  if (HasOptionRom(spec_.adapter)) {
    m.Poke(VideoRomSegment, 0, RomSignature0);
    m.Poke(VideoRomSegment, 1, RomSignature1);
    m.Poke(VideoRomSegment, 2, RomBlocks);
  }

  // Every machine has the 8x8 font in its system ROM; the EGA, VGA and MCGA
  // bring the taller ones.
  const auto place = [&](pc::FarAddress at, const uint8_t* bytes, size_t count) {
    PokeBytes(m, pc::SegmentOf(at), pc::OffsetOf(at), bytes, count);
  };
  const uint8_t* font8 = Font8x8().bits.data();
  place(pc::MakeFarAddress(SystemRomSegment, CgaFontOffset), font8, UpperHalfBytes);
  place(pc::MakeFarAddress(SystemRomSegment, SystemFont8UpperOffset), font8 + UpperHalfBytes,
        UpperHalfBytes);
  if (spec_.adapter == AdapterType::Ega || spec_.adapter == AdapterType::Vga ||
      spec_.adapter == AdapterType::Mcga) {
    if (HasOptionRom(spec_.adapter)) place(FontAddress(8), font8, Font8x8().bits.size());
    place(FontAddress(14), Font8x14().bits.data(), Font8x14().bits.size());
    place(FontAddress(16), Font8x16().bits.data(), Font8x16().bits.size());
    // The 9-dot replacement tables hold no entries: a zero byte ends them.
    m.Poke(pc::SegmentOf(AlternateFontAddress()), pc::OffsetOf(AlternateFontAddress()), 0);
  }
  const pc::FarAddress upper = UpperFont8Address();
  m.PokeWord(0, UpperFontVector * 4, pc::OffsetOf(upper));
  m.PokeWord(0, UpperFontVector * 4 + 2, pc::SegmentOf(upper));

  // The static functionality table of INT 10h AH=1Bh.
  if (spec_.adapter == AdapterType::Vga || spec_.adapter == AdapterType::Mcga) {
    const bool vga = spec_.adapter == AdapterType::Vga;
    std::array<uint8_t, StaticTableBytes> table{};
    for (uint8_t mode = 0; mode < ModeBitmapModes; ++mode) {
      if (ModeFor(mode))
        table[mode / 8] = static_cast<uint8_t>(table[mode / 8] | (1u << (mode % 8)));
    }
    table[0x07] = vga ? 0x07 : 0x05;  // scan lines: 200, 350 (VGA only), 400
    table[0x08] = vga ? 8 : 4;        // character blocks
    table[0x09] = vga ? 2 : 1;        // blocks active at once
    table[0x0A] = vga ? 0xFF : 0x0F;  // functions: palettes, fonts, DCC, ...
    table[0x0B] = vga ? 0x0E : 0x00;
    table[0x0E] = vga ? 0x3F : 0x00;  // save pointer functions
    place(StaticTableAddress(), table.data(), table.size());
  }
}

}  // namespace emu
