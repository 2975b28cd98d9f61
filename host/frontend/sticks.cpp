// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/sticks.h"

#include <algorithm>

namespace host {

namespace {

// Each Update reads the host sticks once, settles who drives each slot, and passes on the axes and
// buttons that differ from what was last set. Axes are compared with set_, buttons with the port
// itself. A release may be put off, so Update has to keep being called for it to take effect.
constexpr std::array<emu::Stick, HostStickSlots> SlotSticks = {emu::Stick::A, emu::Stick::B};

// A stick nobody holds: centred, buttons up.
const HostStick RestingStick{true, {CentreFraction, CentreFraction}, {false, false}};

}  // namespace

void StickDriver::Update(emu::GamePort& port, emu::TimeNs nowNs) {
  if (!sticks_->DrivesPort()) return;
  sticks_->Read(readings_);
  const HostStick& a = readings_[0];
  HostStick& b = readings_[1];
  // This replaces B's reading before the loop, which then treats it like a stick of its own.
  if (!b.present && !b.claimed && a.present && a.hasSecondPair) {
    b = HostStick{true, a.secondAxes, a.secondButtons};
  }
  for (int slot = 0; slot < HostStickSlots; ++slot) {
    const emu::Stick stick = SlotSticks[slot];
    const HostStick& reading = readings_[slot];
    // The -1 lies outside the 0 to 1 of travel, so both axes differ and are written.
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

void ButtonPresses::Set(emu::GamePort& port, emu::Stick stick, int button, bool down,
                        emu::TimeNs nowNs) {
  const bool wasDown = port.ButtonDown(stick, button);
  emu::TimeNs& seenAtNs = seenAtNs_[static_cast<size_t>(stick) * HostStickButtons + button];
  // Time counts from the call that finds the press seen, not from the program's read itself.
  if (wasDown && seenAtNs == NotSeen && port.PressSeen(stick, button)) seenAtNs = nowNs;
  // Nothing is stored for a release put off; a later call with down false carries it out. Found
  // seen at 100 ms, a button let go at 120 ms stays down until the first such call at 150 ms or
  // later.
  if (!down && wasDown && (seenAtNs == NotSeen || nowNs - seenAtNs < MinimumPressNs)) return;
  if (wasDown == down) return;
  // A new press must be seen afresh, or the last one's time would let it end too early.
  if (down) seenAtNs = NotSeen;
  port.SetButton(stick, button, down);
}

}  // namespace host
