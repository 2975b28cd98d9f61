// SPDX-License-Identifier: GPL-2.0-or-later
// Where the video BIOS keeps its state and its ROM tables, for the files of
// emu/video only.
#pragma once

#include <cstdint>

namespace emu::video {

// The BIOS data area's video fields are in emu/bios_data.h.  Bit 5 of the
// mode control register that it keeps: attribute bit 7 blinks (else it is
// the background's intensity bit).
constexpr uint8_t ModeSelectBlink = 0x20;

// The equipment word's bits 4-5: the display in use at start (1 40x25
// colour, 2 80x25 colour, 3 monochrome); bit 0: a floppy drive is present.
constexpr uint16_t EquipmentVideoMask = 0x0030;
constexpr uint16_t EquipmentFloppy = 0x0001;

constexpr uint8_t MaxPages = 8;
constexpr uint8_t CursorHidden = 0x20;  // in the start line
constexpr uint8_t CursorLineMask = 0x1F;

// The system ROM: the model byte, the AT&T/Olivetti signature, and on
// adapters without a ROM of their own the fonts and tables at F000.
constexpr uint16_t SystemRomSegment = 0xF000;
constexpr uint16_t ModelByteOffset = 0xFFFE;
constexpr uint8_t ModelAt = 0xFC;
constexpr uint8_t ModelOlivetti = 0x00;
constexpr uint16_t OlivettiSegment = 0xFC00;
constexpr uint16_t OlivettiOffset = 0x0050;
// The 8x8 font's first 128 characters stand where every PC BIOS has them.
constexpr uint16_t CgaFontOffset = 0xFA6E;
constexpr uint16_t SystemFont8UpperOffset = 0x9E00;
constexpr uint16_t SystemFont14Offset = 0x9000;
constexpr uint16_t SystemFont16Offset = 0x8000;
constexpr uint16_t SystemStaticTableOffset = 0xA200;
constexpr uint16_t SystemAlternateFontOffset = 0xA210;

// Memory from C0000h up is ROM.
constexpr uint32_t RomStart = 0xC0000;

// The EGA and VGA option ROM at C000:0000.
constexpr uint16_t VideoRomSegment = 0xC000;
constexpr uint8_t RomSignature0 = 0x55;
constexpr uint8_t RomSignature1 = 0xAA;
constexpr uint8_t RomBlocks = 0x40;  // 64 blocks of 512 bytes: 32 KB
constexpr uint16_t VideoStaticTableOffset = 0x0100;
constexpr uint16_t VideoAlternateFontOffset = 0x0110;
constexpr uint16_t VideoFont8Offset = 0x1000;
constexpr uint16_t VideoFont14Offset = 0x1800;
constexpr uint16_t VideoFont16Offset = 0x2800;

// Interrupt vectors that point at fonts.
constexpr uint8_t UpperFontVector = 0x1F;     // characters 80h-FFh of the 8x8 font
constexpr uint8_t GraphicsFontVector = 0x43;  // the font of graphics-mode characters

// Text memory.
constexpr uint16_t ColourTextSegment = 0xB800;
constexpr uint16_t MonoTextSegment = 0xB000;
constexpr uint8_t Blank = 0x20;
constexpr uint8_t NormalAttribute = 0x07;

}  // namespace emu::video
