// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_library.h"

#include <SDL.h>

#include "host/sdl/sdl_sound.h"
#include "host/sdl/sdl_sticks.h"
#include "host/sdl/sdl_window.h"

namespace {

// Gives the host a table of functions that reach SDL; the signal hint is a negative one, so quit
// sets "0" and keeps SDL's handlers.
void SignalsQuit(bool quit) { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, quit ? "0" : "1"); }

// The initialisers go by position and must follow the order of SdlLibrary's members.
constexpr host::SdlLibrary Library{
    &host::OpenSdlWindow, &host::OpenSdlSticks,    &host::HostHasJoysticks,
    &host::OpenSdlSound,  &host::ListSdlJoysticks, &SignalsQuit,
};

}  // namespace

extern "C" const host::SdlLibrary* TrimscopeSdlLibrary() { return &Library; }
