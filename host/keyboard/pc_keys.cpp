// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/keyboard/pc_keys.h"

#include <array>
#include <utility>

namespace host {

namespace {

// Translates the spelling of a key or key combination into scan codes by searching small constant
// tables. ParseKeyCombo strips modifier prefixes from the front of the text, looks the rest up
// with ScanCodeOf, and falls back to treating it as a character typed with Shift. KeyNames lists
// the spellings from the same tables, so a key added to KeyTable is both parsed and listed.
// Nothing here keeps state between calls.
struct NamedKey {
  std::string_view name;
  uint8_t scanCode;
};

// Scan code set 1 of the 83-key keyboard, with F11 and F12 of the 101-key one.
constexpr std::array<NamedKey, 83> KeyTable = {{
    {"esc", 0x01},        {"1", 0x02},
    {"2", 0x03},          {"3", 0x04},
    {"4", 0x05},          {"5", 0x06},
    {"6", 0x07},          {"7", 0x08},
    {"8", 0x09},          {"9", 0x0A},
    {"0", 0x0B},          {"-", 0x0C},
    {"=", 0x0D},          {"backspace", 0x0E},
    {"tab", 0x0F},        {"q", 0x10},
    {"w", 0x11},          {"e", 0x12},
    {"r", 0x13},          {"t", 0x14},
    {"y", 0x15},          {"u", 0x16},
    {"i", 0x17},          {"o", 0x18},
    {"p", 0x19},          {"[", 0x1A},
    {"]", 0x1B},          {"enter", 0x1C},
    {"ctrl", ScanCtrl},   {"a", 0x1E},
    {"s", 0x1F},          {"d", 0x20},
    {"f", 0x21},          {"g", 0x22},
    {"h", 0x23},          {"j", 0x24},
    {"k", 0x25},          {"l", 0x26},
    {";", 0x27},          {"'", 0x28},
    {"`", 0x29},          {"shift", ScanLeftShift},
    {"\\", 0x2B},         {"z", 0x2C},
    {"x", 0x2D},          {"c", 0x2E},
    {"v", 0x2F},          {"b", 0x30},
    {"n", 0x31},          {"m", 0x32},
    {",", 0x33},          {".", 0x34},
    {"/", 0x35},          {"rshift", 0x36},
    {"alt", ScanAlt},     {"space", 0x39},
    {"capslock", 0x3A},   {"f1", 0x3B},
    {"f2", 0x3C},         {"f3", 0x3D},
    {"f4", 0x3E},         {"f5", 0x3F},
    {"f6", 0x40},         {"f7", 0x41},
    {"f8", 0x42},         {"f9", 0x43},
    {"f10", 0x44},        {"numlock", 0x45},
    {"break", ScanBreak}, {"scrolllock", ScanBreak},
    {"home", 0x47},       {"up", 0x48},
    {"pgup", 0x49},       {"left", 0x4B},
    {"right", 0x4D},      {"end", 0x4F},
    {"down", 0x50},       {"pgdn", 0x51},
    {"ins", 0x52},        {"del", 0x53},
    {"f11", 0x57},        {"f12", 0x58},
    {"*", 0x37},
}};

// Characters typed with Shift on the US layout, and the key beneath them.
constexpr std::array<std::pair<char, char>, 20> ShiftedCharacters = {{
    {'!', '1'},  {'@', '2'}, {'#', '3'},  {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},
    {'(', '9'},  {')', '0'}, {'_', '-'},  {'+', '='}, {'{', '['}, {'}', ']'}, {':', ';'},
    {'"', '\''}, {'~', '`'}, {'|', '\\'}, {'<', ','}, {'>', '.'}, {'?', '/'},
}};

// Characters that a script cannot write as themselves (# starts a comment),
// by name.
constexpr std::array<std::pair<std::string_view, char>, 1> CharacterNames = {{
    {"hash", '#'},
}};

// The plus sign is part of each prefix, so a bare "ctrl" is still found as a key of its own.
constexpr std::array<std::pair<std::string_view, uint8_t>, 3> Prefixes = {{
    {"shift+", ScanLeftShift},
    {"ctrl+", ScanCtrl},
    {"alt+", ScanAlt},
}};

}  // namespace

std::optional<uint8_t> ScanCodeOf(std::string_view name) {
  for (const NamedKey& key : KeyTable) {
    if (key.name == name) return key.scanCode;
  }
  return std::nullopt;
}

std::vector<std::string_view> KeyNames() {
  std::vector<std::string_view> names;
  // The views point at string literals, so they stay valid after the vector is gone.
  for (const NamedKey& key : KeyTable) names.push_back(key.name);
  for (const auto& [name, character] : CharacterNames) names.push_back(name);
  return names;
}

std::optional<KeyCombo> ParseKeyCombo(std::string_view text) {
  KeyCombo combo{};
  auto hold = [&combo](uint8_t modifier) {
    for (uint8_t held : combo.modifiers) {
      // A modifier goes down once however often it is asked for: "shift+A" gives one 0x2A, not
      // two.
      if (held == modifier) return;
    }
    combo.modifiers.push_back(modifier);
  };
  // A prefix needs a key after it, so "ctrl++" is Ctrl with the + key.
  bool stripped = true;
  while (stripped) {
    stripped = false;
    // One pass takes prefixes in table order only, so the outer loop repeats until a pass strips
    // nothing. "alt+ctrl+del" loses alt+ in the first pass and ctrl+ in the second, and the
    // modifiers keep the order of the text.
    for (const auto& [prefix, modifier] : Prefixes) {
      if (text.size() > prefix.size() && text.starts_with(prefix)) {
        hold(modifier);
        text.remove_prefix(prefix.size());
        stripped = true;
      }
    }
  }
  // Key names come before shifted characters, so "*" is the key 0x37 without Shift.
  if (std::optional<uint8_t> code = ScanCodeOf(text)) {
    combo.key = *code;
    return combo;
  }
  for (const auto& [name, character] : CharacterNames) {
    // The view refers to the character inside the constant table, which the loop binds by
    // reference; a copy would leave it dangling.
    if (text == name) text = std::string_view(&character, 1);
  }
  // Also turns away empty text and a prefix with nothing after it, such as "ctrl+".
  if (text.size() != 1) return std::nullopt;
  const char c = text.front();
  char base = '\0';
  if (c >= 'A' && c <= 'Z') base = static_cast<char>(c - 'A' + 'a');
  for (const auto& [shifted, unshifted] : ShiftedCharacters) {
    if (shifted == c) base = unshifted;
  }
  if (base == '\0') return std::nullopt;
  // The dereference relies on KeyTable holding a to z and the second character of each
  // ShiftedCharacters pair. "ctrl+?" finds "/" here and becomes 0x1D, 0x2A, then 0x35.
  combo.key = *ScanCodeOf(std::string_view(&base, 1));
  hold(ScanLeftShift);
  return combo;
}

}  // namespace host
