// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl/sdl_sticks.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "host/common/exit_status.h"

namespace host {

namespace {

constexpr int SlotCount = HostStickSlots;

bool SameGuid(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b) {
  return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

bool StartJoysticks(std::string& error) {
  // Only the hub's own reads update the sticks: a window's wait for events
  // then sleeps until one comes instead of polling every millisecond.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    error = std::string("SDL joystick subsystem: ") + SDL_GetError();
    return false;
  }
  // The hub polls the sticks itself; their events tell it only of presses
  // that came and went between two polls (it watches them as they come and
  // drops them, so that they do not pile up where nobody takes events).
  SDL_JoystickEventState(SDL_ENABLE);
  return true;
}

// The first index of choice that no host joystick has, as an error.
bool IndicesFound(const JoystickChoice& choice, int devices, std::string& error) {
  for (const int wanted : {choice.first, choice.second}) {
    if (wanted >= devices) {
      error = "--joystick: no host joystick " + std::to_string(wanted) + " (" +
              std::to_string(devices) + " found; --list-joysticks names them)";
      return false;
    }
  }
  return true;
}

class SdlSticks final : public HostSticks {
 public:
  SdlSticks(bool autoAssign, bool mouse) : autoAssign_(autoAssign), mouseDrivesA_(mouse) {
    SDL_AddEventWatch(&SdlSticks::Watch, this);
  }
  SdlSticks(const SdlSticks&) = delete;
  SdlSticks& operator=(const SdlSticks&) = delete;

  ~SdlSticks() override {
    SDL_DelEventWatch(&SdlSticks::Watch, this);
    for (Slot& slot : slots_) {
      if (slot.joystick != nullptr) SDL_JoystickClose(slot.joystick);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  bool Take(int slot, int deviceIndex, std::string& error) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
      error = "host joystick " + std::to_string(deviceIndex) + ": " + SDL_GetError();
      return false;
    }
    Attach(slots_[slot], joystick);
    return true;
  }

  void Read(HostStickReadings& sticks) override {
    // With no stick in hand there is only a new one to look for: now and
    // then is soon enough, and spares SDL's look at every device.
    const bool holding = slots_[0].joystick != nullptr || slots_[1].joystick != nullptr;
    if (!holding && ++idleReads_ % IdleReadsPerLook != 0) {
      for (int index = 0; index < SlotCount; ++index) {
        sticks[index] = HostStick{};
        sticks[index].claimed = slots_[index].hadStick;
      }
      return;
    }
    SDL_JoystickUpdate();
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBUTTONUP);
    bool lost = false;
    for (Slot& slot : slots_) {
      if (slot.joystick != nullptr && !SDL_JoystickGetAttached(slot.joystick)) {
        SDL_JoystickClose(slot.joystick);
        slot.joystick = nullptr;
        lost = true;
      }
    }
    const int devices = SDL_NumJoysticks();
    if (lost || devices != knownDevices_) {
      knownDevices_ = devices;
      TakeNewDevices(devices);
    }
    for (int index = 0; index < SlotCount; ++index) {
      SDL_Joystick* joystick = slots_[index].joystick;
      HostStick& stick = sticks[index];
      stick = HostStick{};
      stick.claimed = slots_[index].hadStick;
      if (joystick == nullptr) continue;
      stick.present = true;
      const int axes = SDL_JoystickNumAxes(joystick);
      const int buttons = SDL_JoystickNumButtons(joystick);
      auto axis = [joystick, axes](int number) {
        return number < axes ? AxisFraction(SDL_JoystickGetAxis(joystick, number)) : CentreFraction;
      };
      Slot& held = slots_[index];
      auto button = [joystick, buttons, &held](int number) {
        const bool pressed = number < MaximumButtons && held.pressedSincePoll[number];
        return pressed || (number < buttons && SDL_JoystickGetButton(joystick, number) != 0);
      };
      for (int number = 0; number < HostStickAxes; ++number) {
        stick.axes[number] = axis(number);
        stick.secondAxes[number] = axis(HostStickAxes + number);
      }
      for (int number = 0; number < HostStickButtons; ++number) {
        stick.buttons[number] = button(number);
        stick.secondButtons[number] = button(HostStickButtons + number);
      }
      stick.hasSecondPair = axes > HostStickAxes || buttons > HostStickButtons;
      held.pressedSincePoll = {};
    }
  }

  bool MouseDrivesA() const override { return mouseDrivesA_; }

  void NoteDevices() { knownDevices_ = SDL_NumJoysticks(); }

 private:
  static constexpr int MaximumButtons = HostStickButtons * 2;
  // Reads without a stick between two looks for a new one: a few frames.
  static constexpr int IdleReadsPerLook = 8;
  struct Slot {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickGUID guid{};
    bool hadStick = false;
    // Buttons pressed since the last poll, though they may be up again.
    std::array<bool, MaximumButtons> pressedSincePoll{};
  };

  // Called as SDL queues each event, in the thread that polls.
  static int Watch(void* self, SDL_Event* event) {
    if (event->type != SDL_JOYBUTTONDOWN) return 0;
    auto& sticks = *static_cast<SdlSticks*>(self);
    for (Slot& slot : sticks.slots_) {
      if (slot.joystick == nullptr || SDL_JoystickInstanceID(slot.joystick) != event->jbutton.which)
        continue;
      if (event->jbutton.button < MaximumButtons)
        slot.pressedSincePoll[event->jbutton.button] = true;
    }
    return 0;
  }

  void Attach(Slot& slot, SDL_Joystick* joystick) {
    slot.joystick = joystick;
    slot.guid = SDL_JoystickGetGUID(joystick);
    slot.hadStick = true;
  }

  bool InUse(SDL_JoystickID id) const {
    return std::any_of(slots_.begin(), slots_.end(), [id](const Slot& slot) {
      return slot.joystick != nullptr && SDL_JoystickInstanceID(slot.joystick) == id;
    });
  }

  // A stick that comes back goes to the slot it had; with automatic
  // assignment a new one fills the first free slot (taking joystick A over
  // from the mouse).
  void TakeNewDevices(int devices) {
    for (int device = 0; device < devices; ++device) {
      if (InUse(SDL_JoystickGetDeviceInstanceID(device))) continue;
      const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(device);
      int chosen = -1;
      for (int index = 0; index < SlotCount && chosen < 0; ++index) {
        const Slot& slot = slots_[index];
        if (slot.joystick == nullptr && slot.hadStick && SameGuid(slot.guid, guid)) chosen = index;
      }
      for (int index = 0; index < SlotCount && chosen < 0 && autoAssign_; ++index) {
        if (slots_[index].joystick == nullptr) chosen = index;
      }
      if (chosen < 0) continue;
      SDL_Joystick* joystick = SDL_JoystickOpen(device);
      if (joystick == nullptr) continue;
      Attach(slots_[chosen], joystick);
      if (chosen == 0) mouseDrivesA_ = false;
    }
  }

  bool autoAssign_;
  bool mouseDrivesA_;
  int knownDevices_ = 0;
  int idleReads_ = 0;
  std::array<Slot, SlotCount> slots_{};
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
    hub->NoteDevices();
    return hub;
  }
  if (choice.kind == JoystickChoice::Indices) {
    if (!IndicesFound(choice, devices, error)) {
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
      return nullptr;
    }
    auto hub = std::make_unique<SdlSticks>(false, false);
    if (!hub->Take(0, choice.first, error)) return nullptr;
    if (choice.second >= 0 && !hub->Take(1, choice.second, error)) return nullptr;
    hub->NoteDevices();
    return hub;
  }
  auto hub = std::make_unique<SdlSticks>(true, devices == 0);
  for (int slot = 0; slot < std::min(devices, SlotCount); ++slot) {
    if (!hub->Take(slot, slot, error)) return nullptr;
  }
  hub->NoteDevices();
  return hub;
}

bool HostHasJoysticks(const JoystickChoice& choice, std::string& error) {
  if (choice.kind != JoystickChoice::Indices) return true;
  if (!StartJoysticks(error)) {
    error = "--joystick: " + error;
    return false;
  }
  const bool found = IndicesFound(choice, SDL_NumJoysticks(), error);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return found;
}

int ListSdlJoysticks() {
  std::string error;
  if (!StartJoysticks(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return UnavailableExitStatus;
  }
  const int devices = SDL_NumJoysticks();
  if (devices == 0) std::printf("no host joysticks found\n");
  for (int device = 0; device < devices; ++device) {
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    const char* name = SDL_JoystickNameForIndex(device);
    if (joystick != nullptr) {
      std::printf("%d: %s (%d axes, %d buttons)\n", device, name != nullptr ? name : "unnamed",
                  SDL_JoystickNumAxes(joystick), SDL_JoystickNumButtons(joystick));
      SDL_JoystickClose(joystick);
    } else {
      std::printf("%d: %s (cannot be opened: %s)\n", device, name != nullptr ? name : "unnamed",
                  SDL_GetError());
    }
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return 0;
}

}  // namespace host
