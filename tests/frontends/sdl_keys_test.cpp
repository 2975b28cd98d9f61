// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include "host/keyboard/pc_keys.h"

namespace host {
namespace {

struct KeyCase {
  const char* layout;
  SDL_Scancode position;  // where the key sits
  SDL_Keycode label;      // what the layout names it
  std::optional<uint8_t> pcKey;
};

// What each key of a US, AZERTY, QWERTZ, Dvorak and Russian layout types on
// the PC: keys the PC types without Shift by their labels, the rest by place.
TEST(SdlKeys, LettersDigitsAndPlainPunctuationByLabelOtherKeysByPosition) {
  const KeyCase cases[] = {
      {"us", SDL_SCANCODE_G, SDLK_g, 0x22},
      {"us", SDL_SCANCODE_Q, SDLK_q, 0x10},
      {"us", SDL_SCANCODE_1, SDLK_1, 0x02},
      {"us", SDL_SCANCODE_SLASH, SDLK_SLASH, 0x35},
      {"azerty", SDL_SCANCODE_Q, SDLK_a, 0x1E},
      {"azerty", SDL_SCANCODE_A, SDLK_q, 0x10},
      {"azerty", SDL_SCANCODE_W, SDLK_z, 0x2C},
      {"azerty", SDL_SCANCODE_Z, SDLK_w, 0x11},
      {"azerty", SDL_SCANCODE_SEMICOLON, SDLK_m, 0x32},
      {"azerty", SDL_SCANCODE_M, SDLK_COMMA, 0x33},
      {"azerty", SDL_SCANCODE_COMMA, SDLK_SEMICOLON, 0x27},
      {"azerty", SDL_SCANCODE_BACKSLASH, SDLK_ASTERISK, 0x37},
      // The top row's unshifted characters need Shift on the PC: by place.
      {"azerty", SDL_SCANCODE_1, SDLK_AMPERSAND, 0x02},
      {"azerty", SDL_SCANCODE_2, 0xE9 /* e acute */, 0x03},
      {"azerty", SDL_SCANCODE_PERIOD, SDLK_COLON, 0x34},
      {"qwertz", SDL_SCANCODE_Y, SDLK_z, 0x2C},
      {"qwertz", SDL_SCANCODE_Z, SDLK_y, 0x15},
      {"qwertz", SDL_SCANCODE_SLASH, SDLK_MINUS, 0x0C},
      {"qwertz", SDL_SCANCODE_MINUS, 0xDF /* sharp s */, 0x0C},
      {"dvorak", SDL_SCANCODE_S, SDLK_o, 0x18},
      {"dvorak", SDL_SCANCODE_Q, SDLK_QUOTE, 0x28},
      {"dvorak", SDL_SCANCODE_MINUS, SDLK_LEFTBRACKET, 0x1A},
      {"dvorak", SDL_SCANCODE_E, SDLK_PERIOD, 0x34},
      {"russian", SDL_SCANCODE_F, 0x0430 /* Cyrillic a */, 0x21},
      {"russian", SDL_SCANCODE_GRAVE, 0x0451 /* Cyrillic io */, 0x29},
      // Keys that no layout moves.
      {"any", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x01},
      {"any", SDL_SCANCODE_RETURN, SDLK_RETURN, 0x1C},
      {"any", SDL_SCANCODE_SPACE, SDLK_SPACE, 0x39},
      {"any", SDL_SCANCODE_F10, SDLK_F10, 0x44},
      {"any", SDL_SCANCODE_F12, SDLK_F12, 0x58},
      {"any", SDL_SCANCODE_KP_1, SDLK_KP_1, 0x4F},
      {"any", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0x53},
      {"any", SDL_SCANCODE_HOME, SDLK_HOME, 0x47},
      {"any", SDL_SCANCODE_LCTRL, SDLK_LCTRL, ScanCtrl},
      {"any", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x36},
      {"any", SDL_SCANCODE_PAUSE, SDLK_PAUSE, ScanBreak},
      {"any", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + SDL_GetScancodeName(c.position));
    EXPECT_EQ(PcScanCode(c.position, c.label), c.pcKey);
  }
}

}  // namespace
}  // namespace host
