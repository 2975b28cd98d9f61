// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_sticks.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/exit_status.h"

namespace host {

namespace {

constexpr int SlotCount = HostStickSlots;
// Game controllers and joysticks: the first subsystem starts the second.
constexpr Uint32 StickSubsystems = SDL_INIT_GAMECONTROLLER;
// A game controller's sticks and buttons for joystick A, then B: its left
// stick and its first two face buttons, its right stick and the other two.
constexpr std::array<SDL_GameControllerAxis, 4> ControllerAxes = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY};
constexpr std::array<SDL_GameControllerButton, 4> ControllerButtons = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y};

bool StartJoysticks(std::string& error) {
  // Only the hub's own reads update the sticks: a window's wait for events
  // then sleeps until one comes instead of polling every millisecond.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (SDL_InitSubSystem(StickSubsystems) != 0) {
    error = std::string("SDL joystick subsystem: ") + SDL_GetError();
    return false;
  }
  // The hub polls the sticks itself; their events tell it only of presses
  // that came and went between two polls (it watches them as they come and
  // drops them, so that they do not pile up where nobody takes events).
  // A game controller's state is its joystick's through the mapping: its
  // own events would only pile up.
  SDL_JoystickEventState(SDL_ENABLE);
  SDL_GameControllerEventState(SDL_IGNORE);
  return true;
}

// The host's joysticks through SDL: which device drives which joystick is
// the front-end core's StickSlots, shared with the web page; this holds
// SDL's handle of each slot's device and reads it.
class SdlSticks final : public HostSticks {
 public:
  SdlSticks(bool autoAssign, bool mouse) : slots_(autoAssign, mouse) {
    SDL_AddEventWatch(&SdlSticks::Watch, this);
  }
  SdlSticks(const SdlSticks&) = delete;
  SdlSticks& operator=(const SdlSticks&) = delete;
  ~SdlSticks() override {
    SDL_DelEventWatch(&SdlSticks::Watch, this);
    for (Handle& handle : handles_) Close(handle);
    SDL_QuitSubSystem(StickSubsystems);
  }

  // The slot is meant for the device at that index, opened now.
  bool Take(int slot, int deviceIndex, std::string& error) {
    if (!Open(handles_[slot], deviceIndex)) {
      error = "host joystick " + std::to_string(deviceIndex) + ": " + SDL_GetError();
      return false;
    }
    slots_.Want(slot, SDL_JoystickInstanceID(handles_[slot].joystick));
    return true;
  }
  // Follows the devices there are now, opening and closing as slots change
  // hands.
  void FollowDevices() {
    knownDevices_ = SDL_NumJoysticks();
    std::vector<HostDevice> present;
    for (int device = 0; device < knownDevices_; ++device) {
      char guid[33];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
      present.push_back(HostDevice{SDL_JoystickGetDeviceInstanceID(device), guid});
    }
    slots_.Follow(present);
    for (int slot = 0; slot < SlotCount; ++slot) {
      Handle& handle = handles_[slot];
      const int wanted = slots_.Instance(slot);
      if (handle.joystick != nullptr && SDL_JoystickInstanceID(handle.joystick) == wanted) continue;
      Close(handle);
      for (int device = 0; device < knownDevices_ && wanted >= 0; ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == wanted) Open(handle, device);
      }
    }
  }

  void Read(HostStickReadings& sticks) override {
    // With no stick in hand there is only a new one to look for: now and
    // then is soon enough, and spares SDL's look at every device.
    const bool holding = handles_[0].joystick != nullptr || handles_[1].joystick != nullptr;
    if (!holding && ++idleReads_ % IdleReadsPerLook != 0) {
      for (int index = 0; index < SlotCount; ++index) {
        sticks[index] = HostStick{};
        sticks[index].claimed = slots_.Claimed(index);
      }
      return;
    }
    SDL_JoystickUpdate();
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBUTTONUP);
    const bool lost = std::any_of(handles_.begin(), handles_.end(), [](const Handle& handle) {
      return handle.joystick != nullptr && !SDL_JoystickGetAttached(handle.joystick);
    });
    if (lost || SDL_NumJoysticks() != knownDevices_) FollowDevices();
    for (int index = 0; index < SlotCount; ++index) {
      HostStick& stick = sticks[index];
      stick = HostStick{};
      stick.claimed = slots_.Claimed(index);
      if (handles_[index].joystick == nullptr) continue;
      stick.present = true;
      ReadSlot(handles_[index], stick);
    }
  }
  bool MouseDrivesA() const override { return slots_.MouseDrivesA(); }

 private:
  // The raw buttons whose presses between two polls are kept.
  static constexpr int WatchedButtons = 32;
  // Reads without a stick between two looks for a new one: a few frames.
  static constexpr int IdleReadsPerLook = 8;
  struct Handle {
    SDL_Joystick* joystick = nullptr;
    // The same device as a game controller, where SDL has its mapping.
    SDL_GameController* controller = nullptr;
    // Raw buttons pressed since the last poll, though they may be up again.
    std::array<bool, WatchedButtons> pressedSincePoll{};
  };

  // Called as SDL queues each event, in the thread that polls.
  static int Watch(void* self, SDL_Event* event) {
    if (event->type != SDL_JOYBUTTONDOWN) return 0;
    auto& sticks = *static_cast<SdlSticks*>(self);
    for (Handle& handle : sticks.handles_) {
      if (handle.joystick == nullptr ||
          SDL_JoystickInstanceID(handle.joystick) != event->jbutton.which)
        continue;
      if (event->jbutton.button < WatchedButtons)
        handle.pressedSincePoll[event->jbutton.button] = true;
    }
    return 0;
  }

  static bool Open(Handle& handle, int deviceIndex) {
    handle.controller =
        SDL_IsGameController(deviceIndex) ? SDL_GameControllerOpen(deviceIndex) : nullptr;
    handle.joystick = handle.controller != nullptr
                          ? SDL_GameControllerGetJoystick(handle.controller)
                          : SDL_JoystickOpen(deviceIndex);
    handle.pressedSincePoll = {};
    return handle.joystick != nullptr;
  }
  static void Close(Handle& handle) {
    if (handle.controller != nullptr) {
      SDL_GameControllerClose(handle.controller);
    } else if (handle.joystick != nullptr) {
      SDL_JoystickClose(handle.joystick);
    }
    handle.controller = nullptr;
    handle.joystick = nullptr;
  }

  // A game controller by its mapping; another stick by its raw axes and
  // buttons, the third and fourth of each for the second pair.
  static void ReadSlot(Handle& slot, HostStick& stick) {
    SDL_Joystick* joystick = slot.joystick;
    const int axes = SDL_JoystickNumAxes(joystick);
    const int buttons = SDL_JoystickNumButtons(joystick);
    auto axis = [&slot, joystick, axes](int number) {
      if (slot.controller != nullptr) {
        return AxisFraction(SDL_GameControllerGetAxis(slot.controller, ControllerAxes[number]));
      }
      return number < axes ? AxisFraction(SDL_JoystickGetAxis(joystick, number)) : CentreFraction;
    };
    auto button = [&slot, joystick, buttons](int number) {
      int raw = number;
      if (slot.controller != nullptr) {
        const SDL_GameControllerButtonBind bind =
            SDL_GameControllerGetBindForButton(slot.controller, ControllerButtons[number]);
        raw = bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON ? bind.value.button : -1;
        if (SDL_GameControllerGetButton(slot.controller, ControllerButtons[number]) != 0)
          return true;
      } else if (number < buttons && SDL_JoystickGetButton(joystick, number) != 0) {
        return true;
      }
      return raw >= 0 && raw < WatchedButtons && slot.pressedSincePoll[raw];
    };
    for (int number = 0; number < HostStickAxes; ++number) {
      stick.axes[number] = axis(number);
      stick.secondAxes[number] = axis(HostStickAxes + number);
    }
    for (int number = 0; number < HostStickButtons; ++number) {
      stick.buttons[number] = button(number);
      stick.secondButtons[number] = button(HostStickButtons + number);
    }
    stick.hasSecondPair =
        slot.controller != nullptr || axes > HostStickAxes || buttons > HostStickButtons;
    slot.pressedSincePoll = {};
  }

  StickSlots slots_;
  std::array<Handle, SlotCount> handles_{};
  int knownDevices_ = 0;
  int idleReads_ = 0;
};

}  // namespace

std::unique_ptr<HostSticks> OpenSdlSticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind == JoystickChoice::None) return std::make_unique<NoHostSticks>();
  if (!StartJoysticks(error)) {
    // Without the subsystem the mouse can still stand in; asked-for sticks
    // cannot be had.
    if (choice.kind == JoystickChoice::Indices) return nullptr;
    error.clear();
    return std::make_unique<SdlSticks>(false, true);
  }
  const int devices = SDL_NumJoysticks();
  if (choice.kind == JoystickChoice::Mouse) {
    auto hub = std::make_unique<SdlSticks>(false, true);
    hub->FollowDevices();
    return hub;
  }
  if (choice.kind == JoystickChoice::Indices) {
    if (!JoystickIndicesFound(choice, devices, error)) {
      SDL_QuitSubSystem(StickSubsystems);
      return nullptr;
    }
    auto hub = std::make_unique<SdlSticks>(false, false);
    if (!hub->Take(0, choice.first, error)) return nullptr;
    if (choice.second >= 0 && !hub->Take(1, choice.second, error)) return nullptr;
    hub->FollowDevices();
    return hub;
  }
  // The first sticks there are fill the slots in order.
  auto hub = std::make_unique<SdlSticks>(true, devices == 0);
  hub->FollowDevices();
  return hub;
}

bool HostHasJoysticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind != JoystickChoice::Indices) return true;
  if (!StartJoysticks(error)) {
    error = "--joystick: " + error;
    return false;
  }
  const bool found = JoystickIndicesFound(choice, SDL_NumJoysticks(), error);
  SDL_QuitSubSystem(StickSubsystems);
  return found;
}

bool ListSdlJoysticks(std::string& error) {
  if (!StartJoysticks(error)) return false;
  const int devices = SDL_NumJoysticks();
  if (devices == 0) {
    std::printf(
        "no host joysticks found\n"
        "  Is one plugged in?  On Linux you must be able to read /dev/input/event* (the\n"
        "  input group, or your desktop's rules); meanwhile the mouse stands in for A.\n");
  }
  for (int device = 0; device < devices; ++device) {
    const char* name = SDL_JoystickNameForIndex(device);
    const char* shown = name != nullptr ? name : "unnamed";
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    if (joystick == nullptr) {
      std::printf("%d: %s (cannot be opened: %s)\n", device, shown, SDL_GetError());
      continue;
    }
    // The first pair drives the joystick the stick is for, the second
    // joystick B while no other stick is meant for it.
    const char* mapping = SDL_IsGameController(device)
                              ? "a game controller: left stick, A, B; right stick, X, Y"
                              : "raw: axes 1 2, buttons 1 2; axes 3 4, buttons 3 4";
    std::printf("%d: %s (%d axes, %d buttons), %s\n", device, shown, SDL_JoystickNumAxes(joystick),
                SDL_JoystickNumButtons(joystick), mapping);
    SDL_JoystickClose(joystick);
  }
  SDL_QuitSubSystem(StickSubsystems);
  return true;
}

}  // namespace host
