// SPDX-License-Identifier: GPL-2.0-or-later
// Which host device drives which of the PC's joysticks, for every platform
// that has host devices (SDL's joysticks, the page's pads).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace host {

// Joysticks A and B.
constexpr int HostStickSlots = 2;

// A host device that may drive a joystick, as a platform sees it now: a
// number that stays its own while it stays plugged in, and what it is (a
// GUID, a pad's name), by which it is known again when plugged back in.
struct HostDevice {
  int instance;
  std::string kind;
};

// Which host device drives joysticks A and B as devices come and go, the
// same for every platform.  With automatic assignment the devices fill the
// slots in the order they come, a new one the first free slot (taking
// joystick A over from the mouse for good).  A slot may instead be meant for
// one device (Want): it takes that one only.  A device pulled out leaves its
// slot empty and claimed, the others where they are; plugged back in, it
// goes to the slot it had.
class StickSlots {
 public:
  StickSlots(bool autoAssign, bool mouseDrivesA)
      : autoAssign_(autoAssign), mouseDrivesA_(mouseDrivesA) {}

  // The slot is meant for the device of that instance, there or not yet.
  void Want(int slot, int instance);
  // Follows the devices present now; true when a slot changed hands.
  bool Follow(const std::vector<HostDevice>& present);
  // The instance that drives the slot now, or -1.
  int Instance(int slot) const { return slots_[slot].instance; }
  // A device is meant for the slot, though none may be there now.
  bool Claimed(int slot) const { return slots_[slot].claimed; }
  bool MouseDrivesA() const { return mouseDrivesA_; }

 private:
  struct Slot {
    int instance = -1;
    int wanted = -1;
    std::string kind;
    bool claimed = false;
  };
  bool InUse(int instance) const;
  int SlotFor(const HostDevice& device) const;

  bool autoAssign_;
  bool mouseDrivesA_;
  std::array<Slot, HostStickSlots> slots_{};
};

}  // namespace host
