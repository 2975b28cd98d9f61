// The host keyboard as the PC keyboard: SDL's physical key positions to scan
// code set 1 make codes of the 83-key XT keyboard (with F11 and F12).  The
// cursor block is the XT keypad: the arrows, Home, End, PgUp, PgDn, Ins and
// Del send the keypad's codes, without the 101-key keyboard's E0 prefix.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace host {

// Pause with Ctrl held is Ctrl-Break, which the XT keyboard sends as Ctrl
// with Scroll Lock: this key gives Scroll Lock's code.
std::optional<uint8_t> PcScanCode(SDL_Scancode key);

}  // namespace host
