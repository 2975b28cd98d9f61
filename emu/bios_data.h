// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS data area at segment 0040h: the fields that the keyboard, timer,
// video and equipment services keep.  Offsets are relative to segment 0040h.
#pragma once

#include <cstdint>

namespace emu::bda {

constexpr uint16_t Segment = 0x0040;

constexpr uint16_t EquipmentWord = 0x10;
constexpr uint16_t MemorySizeKB = 0x13;

// Keyboard: shift states, the Alt-keypad entry byte and the ring buffer.
constexpr uint16_t ShiftFlags = 0x17;
constexpr uint16_t ShiftFlags2 = 0x18;
constexpr uint16_t AltKeypad = 0x19;
constexpr uint16_t BufferHead = 0x1A;
constexpr uint16_t BufferTail = 0x1C;
constexpr uint16_t BufferFirst = 0x1E;  // 16 words, one always left empty
constexpr uint16_t BufferEnd = 0x3E;    // one past the last word
constexpr uint16_t BufferStartPointer = 0x80;
constexpr uint16_t BufferEndPointer = 0x82;
constexpr uint16_t KeyboardStatus3 = 0x96;

// Timer: the tick count since midnight and its rollover flag.
constexpr uint16_t TickCount = 0x6C;  // dword
constexpr uint16_t MidnightFlag = 0x70;
constexpr uint16_t BreakFlag = 0x71;  // bit 7 set by Ctrl-Break

// Video: the mode, the page and the cursors, and the EGA and VGA state.
constexpr uint16_t VideoMode = 0x49;     // byte: current mode
constexpr uint16_t Columns = 0x4A;       // word: character columns
constexpr uint16_t PageBytes = 0x4C;     // word: bytes of one display page
constexpr uint16_t PageOffset = 0x4E;    // word: offset of the active page
constexpr uint16_t Cursors = 0x50;       // 8 words: column (low), row (high)
constexpr uint16_t CursorEnd = 0x60;     // byte: cursor end line
constexpr uint16_t CursorStart = 0x61;   // byte: cursor start line, bit 5 hidden
constexpr uint16_t ActivePage = 0x62;    // byte
constexpr uint16_t CrtcPort = 0x63;      // word: 3D4h colour, 3B4h monochrome
constexpr uint16_t ModeSelect = 0x65;    // byte: the CGA mode control register
constexpr uint16_t Palette = 0x66;       // byte: the CGA colour select register
constexpr uint16_t RowsMinusOne = 0x84;  // byte
constexpr uint16_t CharHeight = 0x85;    // word: scan lines of a character
constexpr uint16_t EgaInfo = 0x87;       // byte: bit 7 memory kept at the last mode set
constexpr uint16_t EgaSwitches = 0x88;   // byte: feature bits (high), switches (low)
constexpr uint16_t VgaFlags = 0x89;      // byte

// Bits of ShiftFlags (0040:0017).
constexpr uint8_t RightShiftDown = 0x01;
constexpr uint8_t LeftShiftDown = 0x02;
constexpr uint8_t CtrlDown = 0x04;
constexpr uint8_t AltDown = 0x08;
constexpr uint8_t ScrollLockOn = 0x10;
constexpr uint8_t NumLockOn = 0x20;
constexpr uint8_t CapsLockOn = 0x40;
constexpr uint8_t InsertOn = 0x80;

// Bits of ShiftFlags2 (0040:0018): toggle keys held down.
constexpr uint8_t ScrollLockDown = 0x10;
constexpr uint8_t NumLockDown = 0x20;
constexpr uint8_t CapsLockDown = 0x40;
constexpr uint8_t InsertDown = 0x80;

// Bits of KeyboardStatus3 (0040:0096).
constexpr uint8_t LastCodeWasE0 = 0x02;
constexpr uint8_t EnhancedKeyboard = 0x10;

constexpr uint8_t BreakPressed = 0x80;

// The tick count wraps to 0 at midnight: 24 hours of 1193182/65536 Hz ticks.
constexpr uint32_t TicksPerDay = 0x1800B0;

}  // namespace emu::bda
