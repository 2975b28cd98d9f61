// SPDX-License-Identifier: GPL-2.0-or-later
// PC keyboard key names as scripts and front ends spell them, and their
// scan codes (set 1, the XT layout: the cursor keys are the keypad's).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// Make codes of the keys that modifier prefixes stand for.
constexpr uint8_t ScanCtrl = 0x1D;
constexpr uint8_t ScanLeftShift = 0x2A;
constexpr uint8_t ScanAlt = 0x38;
// Scroll Lock, which is Break with Ctrl held.
constexpr uint8_t ScanBreak = 0x46;

// The make code of a key by its name ("a", "f10", "pgdn", "break", ";"), or
// nothing for an unknown name.  Names are lower case; a character that needs
// Shift on the keyboard ("A", "!", ":") is not a key name.
std::optional<uint8_t> ScanCodeOf(std::string_view name);

// Every key name ScanCodeOf and ParseKeyCombo know, "hash" included, for
// messages that guess what a mistyped name meant.
std::vector<std::string_view> KeyNames();

// A key with the modifiers held around it: "ctrl+alt+del", "shift+f10",
// "G" (shift+g), "?" (shift+/), "hash" (shift+3).
struct KeyCombo {
  std::vector<uint8_t> modifiers;  // make codes, in the order they go down
  uint8_t key;
};

// Parses prefixes shift+, ctrl+, alt+ (any order, combinable) before a key
// name; a character typed with Shift implies shift+, and "hash" is the #
// character (shift+3), which a script line cannot hold.  Nothing when the
// name is unknown.
std::optional<KeyCombo> ParseKeyCombo(std::string_view text);

}  // namespace host
