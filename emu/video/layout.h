// SPDX-License-Identifier: GPL-2.0-or-later
// Where the video BIOS keeps its state and its ROM tables, for the files of
// emu/video only.
#pragma once

#include <cstdint>

namespace emu::video {

// Fields of the BIOS data area (segment 0040h) that the video BIOS keeps.
constexpr uint16_t BdaMode = 0x49;         // byte: current mode
constexpr uint16_t BdaColumns = 0x4A;      // word: character columns
constexpr uint16_t BdaPageBytes = 0x4C;    // word: bytes of one display page
constexpr uint16_t BdaPageOffset = 0x4E;   // word: offset of the active page
constexpr uint16_t BdaCursors = 0x50;      // 8 words: column (low), row (high)
constexpr uint16_t BdaCursorEnd = 0x60;    // byte: cursor end line
constexpr uint16_t BdaCursorStart = 0x61;  // byte: cursor start line, bit 5 hidden
constexpr uint16_t BdaActivePage = 0x62;   // byte
constexpr uint16_t BdaCrtcPort = 0x63;     // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t BdaModeSelect = 0x65;   // byte: the CGA mode control register
// Bit 5 of the mode control register: attribute bit 7 blinks (else it is
// the background's intensity bit).
constexpr uint8_t ModeSelectBlink = 0x20;
constexpr uint16_t BdaPalette = 0x66;       // byte: the CGA colour select register
constexpr uint16_t BdaRowsMinusOne = 0x84;  // byte
constexpr uint16_t BdaCharHeight = 0x85;    // word: scan lines of a character
constexpr uint16_t BdaEgaInfo = 0x87;       // byte: bit 7 memory kept at the last mode set
constexpr uint16_t BdaEgaSwitches = 0x88;   // byte: feature bits (high), switches (low)
constexpr uint16_t BdaVgaFlags = 0x89;      // byte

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
