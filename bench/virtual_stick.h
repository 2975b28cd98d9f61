// SPDX-License-Identifier: GPL-2.0-or-later
// What the window benchmarks feed SDL in place of a user: a virtual
// joystick (two axes, two buttons) the window takes for a host stick, and F10.
#pragma once

#include <SDL2/SDL.h>

namespace bench_support {

class VirtualStick {
 public:
  VirtualStick() {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
    stick_ = SDL_JoystickOpen(device_);
  }
  ~VirtualStick() {
    SDL_JoystickClose(stick_);
    SDL_JoystickDetachVirtual(device_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualStick(const VirtualStick&) = delete;
  VirtualStick& operator=(const VirtualStick&) = delete;

  bool Open() const { return stick_ != nullptr; }
  void MoveX(Sint16 value) { SDL_JoystickSetVirtualAxis(stick_, 0, value); }

 private:
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

inline void PushF10() {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = SDL_SCANCODE_F10;
    SDL_PushEvent(&event);
  }
}

}  // namespace bench_support
