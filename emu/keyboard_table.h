// SPDX-License-Identifier: GPL-2.0-or-later
// The PC BIOS translation of scan codes (set 1 make codes) into the words
// that INT 16h returns: scan code in the high byte, character in the low.
//
// Each key has four words, taken with no shift, Shift, Ctrl or Alt held.  A
// zero word means the combination gives no key.  Function keys and cursor
// keys have character 0; the keypad's Shift column holds the digits that
// NumLock (or Shift) selects.
#pragma once

#include <cstdint>

namespace emu {

struct KeyWords {
  uint16_t normal;
  uint16_t shift;
  uint16_t ctrl;
  uint16_t alt;
};

// Scan codes the BIOS handles as keys (not as shift or toggle keys).
constexpr uint8_t ScanEscape = 0x01;
constexpr uint8_t ScanCtrl = 0x1D;
constexpr uint8_t ScanLeftShift = 0x2A;
constexpr uint8_t ScanRightShift = 0x36;
constexpr uint8_t ScanKeypadSlash = 0x35;  // E0-prefixed on enhanced keyboards
constexpr uint8_t ScanAlt = 0x38;
constexpr uint8_t ScanCapsLock = 0x3A;
constexpr uint8_t ScanF1 = 0x3B;
constexpr uint8_t ScanF10 = 0x44;
constexpr uint8_t ScanNumLock = 0x45;
constexpr uint8_t ScanScrollLock = 0x46;   // Break with Ctrl
constexpr uint8_t ScanKeypadFirst = 0x47;  // Home / 7
constexpr uint8_t ScanInsert = 0x52;
constexpr uint8_t ScanKeypadLast = 0x53;  // Del / .
constexpr uint8_t ScanF11 = 0x57;
constexpr uint8_t ScanF12 = 0x58;

// The four words of a make code; nullptr for codes the BIOS ignores.
const KeyWords* KeyWordsFor(uint8_t makeCode);

// Whether the key's Shift and CapsLock pick the upper-case letter.
bool IsLetterKey(uint8_t makeCode);

// The digit of a keypad key (Home = 7 ... Ins = 0), or -1 for any other key
// (the keypad's minus and plus included).
int KeypadDigit(uint8_t makeCode);

}  // namespace emu
