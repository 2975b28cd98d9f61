// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/sticks.h"

#include <algorithm>

namespace host {

namespace {

constexpr std::array<emu::Stick, HostStickSlots> SlotSticks = {emu::Stick::A, emu::Stick::B};

// A stick nobody holds: centred, buttons up.
const HostStick RestingStick{true, {CentreFraction, CentreFraction}, {false, false}};

}  // namespace

void StickDriver::Update(emu::GamePort& port, emu::TimeNs nowNs) {
  if (!sticks_->DrivesPort()) return;
  sticks_->Read(readings_);
  const HostStick& a = readings_[0];
  HostStick& b = readings_[1];
  if (!b.present && !b.claimed && a.present && a.hasSecondPair) {
    b = HostStick{true, a.secondAxes, a.secondButtons};
  }
  for (int slot = 0; slot < HostStickSlots; ++slot) {
    const emu::Stick stick = SlotSticks[slot];
    const HostStick& reading = readings_[slot];
    if (reading.present) {
      // A stick that has just come sets every axis, whatever was set before.
      if (!wasPresent_[slot]) set_[slot] = {-1.0, -1.0};
      wasPresent_[slot] = true;
      Set(port, stick, slot, reading, nowNs);
      continue;
    }
    wasPresent_[slot] = false;
    if (stick == emu::Stick::A && sticks_->MouseDrivesA()) continue;
    if (stick == emu::Stick::B && centredB_) {
      Set(port, stick, slot, RestingStick, nowNs);
      continue;
    }
    if (port.Plugged(stick)) port.SetPlugged(stick, false);
  }
}

void StickDriver::Set(emu::GamePort& port, emu::Stick stick, int slot, const HostStick& reading,
                      emu::TimeNs nowNs) {
  if (!port.Plugged(stick)) port.SetPlugged(stick, true);
  for (int axis = 0; axis < HostStickAxes; ++axis) {
    if (reading.axes[axis] == set_[slot][axis]) continue;
    set_[slot][axis] = reading.axes[axis];
    port.SetAxisFraction(stick, axis, reading.axes[axis]);
  }
  for (int button = 0; button < HostStickButtons; ++button) {
    presses_.Set(port, stick, button, reading.buttons[button], nowNs);
  }
}

void StickSlots::Want(int slot, int instance) {
  slots_[slot].wanted = instance;
  slots_[slot].claimed = true;
}

bool StickSlots::InUse(int instance) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [instance](const Slot& slot) { return slot.instance == instance; });
}

// A device's own slot (the one meant for it, or the one it had), else with
// automatic assignment the first free one; -1 for none.
int StickSlots::SlotFor(const HostDevice& device) const {
  for (int index = 0; index < HostStickSlots; ++index) {
    const Slot& slot = slots_[index];
    if (slot.instance >= 0) continue;
    if (slot.wanted >= 0 ? slot.wanted == device.instance
                         : slot.claimed && slot.kind == device.kind) {
      return index;
    }
  }
  for (int index = 0; index < HostStickSlots && autoAssign_; ++index) {
    if (slots_[index].instance < 0 && slots_[index].wanted < 0) return index;
  }
  return -1;
}

bool StickSlots::Follow(const std::vector<HostDevice>& present) {
  bool changed = false;
  for (Slot& slot : slots_) {
    const bool there = std::any_of(present.begin(), present.end(), [&slot](const HostDevice& d) {
      return d.instance == slot.instance;
    });
    if (slot.instance >= 0 && !there) {
      slot.instance = -1;
      changed = true;
    }
  }
  for (const HostDevice& device : present) {
    if (InUse(device.instance)) continue;
    const int chosen = SlotFor(device);
    if (chosen < 0) continue;
    Slot& slot = slots_[chosen];
    slot.instance = device.instance;
    slot.kind = device.kind;
    slot.claimed = true;
    if (chosen == 0) mouseDrivesA_ = false;
    changed = true;
  }
  return changed;
}

void ButtonPresses::Set(emu::GamePort& port, emu::Stick stick, int button, bool down,
                        emu::TimeNs nowNs) {
  const bool wasDown = port.ButtonDown(stick, button);
  emu::TimeNs& seenAtNs = seenAtNs_[static_cast<size_t>(stick) * HostStickButtons + button];
  if (wasDown && seenAtNs == NotSeen && port.PressSeen(stick, button)) seenAtNs = nowNs;
  if (!down && wasDown && (seenAtNs == NotSeen || nowNs - seenAtNs < MinimumPressNs)) return;
  if (wasDown == down) return;
  if (down) seenAtNs = NotSeen;
  port.SetButton(stick, button, down);
}

}  // namespace host
