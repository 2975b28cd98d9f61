// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "host/keyboard/pc_keys.h"

namespace host {
namespace {

// Key names are checked against their scan codes, then combos built from those names. ScanCodeOf
// looks up one plain key, while ParseKeyCombo splits text at plus signs into modifiers to hold and
// a last key, adding left Shift for a character that needs it. Both give an empty optional for
// text they don't know.
TEST(Keys, NamesGiveXtScanCodes) {
  const std::pair<const char*, uint8_t> cases[] = {
      {"esc", 0x01},   {"1", 0x02},     {"0", 0x0B},    {"backspace", 0x0E}, {"tab", 0x0F},
      {"q", 0x10},     {"enter", 0x1C}, {"a", 0x1E},    {"z", 0x2C},         {"m", 0x32},
      {"space", 0x39}, {"f1", 0x3B},    {"f10", 0x44},  {"f11", 0x57},       {"f12", 0x58},
      {"home", 0x47},  {"up", 0x48},    {"pgup", 0x49}, {"left", 0x4B},      {"right", 0x4D},
      {"end", 0x4F},   {"down", 0x50},  {"pgdn", 0x51}, {"ins", 0x52},       {"del", 0x53},
      {"break", 0x46}, {"-", 0x0C},     {"=", 0x0D},    {"[", 0x1A},         {";", 0x27},
      {"'", 0x28},     {"`", 0x29},     {"\\", 0x2B},   {",", 0x33},         {".", 0x34},
      {"/", 0x35},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    // Stops the test before the dereference below can touch an empty optional.
    ASSERT_TRUE(ScanCodeOf(name));
    EXPECT_EQ(*ScanCodeOf(name), code);
  }
  // Letter case counts and the whole name must match: "esc" is known and "Esc" is not.
  for (const char* unknown : {"", "f13", "Esc", "ENTER", "shift+a", "aa"}) {
    EXPECT_FALSE(ScanCodeOf(unknown)) << unknown;
  }
}

TEST(Keys, CombosHoldModifiersInOrder) {
  struct Case {
    const char* text;
    std::vector<uint8_t> modifiers;
    uint8_t key;
  };
  // Modifiers keep their typed order and a repeated one is held once. In "ctrl++" the last plus is
  // the key: it is Shift and 0x0D, so Shift follows Ctrl.
  const Case cases[] = {
      {"g", {}, 0x22},
      {"ctrl+break", {ScanCtrl}, ScanBreak},
      {"shift+f10", {ScanLeftShift}, 0x44},
      {"alt+ctrl+del", {ScanAlt, ScanCtrl}, 0x53},
      {"G", {ScanLeftShift}, 0x22},
      {"?", {ScanLeftShift}, 0x35},
      {"ctrl++", {ScanCtrl, ScanLeftShift}, 0x0D},
      {"shift+shift+a", {ScanLeftShift}, 0x1E},
      {"hash", {ScanLeftShift}, 0x04},
      {"#", {ScanLeftShift}, 0x04},
      {"ctrl+hash", {ScanCtrl, ScanLeftShift}, 0x04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<KeyCombo> combo = ParseKeyCombo(c.text);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->modifiers, c.modifiers);
    EXPECT_EQ(combo->key, c.key);
  }
  // The key comes last and can't be left out, so "hash+a" fails because hash is no modifier.
  for (const char* bad : {"", "ctrl+", "shift+nokey", "hyper+a", "ctrl-a", "Hash", "hash+a"}) {
    EXPECT_FALSE(ParseKeyCombo(bad)) << bad;
  }
}

}  // namespace
}  // namespace host
