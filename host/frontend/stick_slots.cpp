// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/frontend/stick_slots.h"

#include <algorithm>

namespace host {

void StickSlots::Want(int slot, int instance) {
  slots_[slot].wanted = instance;
  slots_[slot].claimed = true;
}

bool StickSlots::InUse(int instance) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [instance](const Slot& slot) { return slot.instance == instance; });
}

// A device's own slot (the one meant for it, or the one a device of its
// kind had: plugged back in, a device may come back under another
// instance), else with automatic assignment the first free one; -1 for
// none.
int StickSlots::SlotFor(const HostDevice& device) const {
  for (int index = 0; index < HostStickSlots; ++index) {
    const Slot& slot = slots_[index];
    if (slot.instance >= 0) continue;
    if (slot.wanted == device.instance ||
        (slot.claimed && !slot.kind.empty() && slot.kind == device.kind)) {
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

}  // namespace host
