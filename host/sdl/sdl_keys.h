// SPDX-License-Identifier: GPL-2.0-or-later
// The host keyboard as the PC keyboard: SDL's keys to scan code set 1 make
// codes of the 83-key XT keyboard (with F11 and F12).  A key labelled with a
// character that the PC's keyboard types without Shift (a letter, a digit,
// - = [ ] ; ' ` \ , . /) is that PC key, wherever the user's layout puts it:
// on AZERTY or Dvorak the key labelled G types g.  Every other key goes by
// its position, as on a US keyboard.  The cursor block is the XT keypad: the
// arrows, Home, End, PgUp, PgDn, Ins and Del send the keypad's codes,
// without the 101-key keyboard's E0 prefix.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// Pause with Ctrl held is Ctrl-Break, which the XT keyboard sends as Ctrl
// with Scroll Lock: this key gives Scroll Lock's code.
// position: where the key sits (SDL's scan code); label: what the layout
// names it (SDL's key code).
std::optional<uint8_t> PcScanCode(SDL_Scancode position, SDL_Keycode label);

}  // namespace host
