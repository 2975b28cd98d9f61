// SPDX-License-Identifier: GPL-2.0-or-later
// The host's joysticks as joysticks A and B of the game port, and the mouse
// as a stand-in for joystick A.  A platform reads its sticks (HostSticks);
// the core moves the port's sticks to them (StickDriver).
//
// An axis's full travel maps linearly onto the one-shot length of a real
// 100 kOhm stick (24.2 us to 1124.2 us); buttons 0 and 1 of a host stick are
// its buttons 1 and 2.  A host stick pulled out reads as unplugged and works
// again when it comes back.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "emu/gameport.h"
#include "host/frontend/stick_slots.h"

namespace host {

constexpr int HostStickAxes = 2;
constexpr int HostStickButtons = 2;
constexpr double CentreFraction = 0.5;

// A host stick as read now: its axes as fractions of travel.
struct HostStick {
  bool present = false;
  std::array<double, HostStickAxes> axes{CentreFraction, CentreFraction};
  std::array<bool, HostStickButtons> buttons{};
  // A stick with more than two axes or buttons (a throttle and a rudder, a
  // gamepad's second thumb stick): its third and fourth axes and buttons.
  bool hasSecondPair = false;
  std::array<double, HostStickAxes> secondAxes{CentreFraction, CentreFraction};
  std::array<bool, HostStickButtons> secondButtons{};
  // A host stick is meant for this slot, though none may be there now: one
  // named for it, or one that was plugged in and pulled out.
  bool claimed = false;
};
using HostStickReadings = std::array<HostStick, HostStickSlots>;

// The axis value of a host stick (-32768 to 32767) as a fraction of travel.
constexpr double AxisFraction(int value) { return (value + 32768.0) / 65535.0; }

class HostSticks {
 public:
  virtual ~HostSticks() = default;
  // Follows hot-plugging and reads the sticks for joysticks A and B.
  virtual void Read(HostStickReadings& sticks) = 0;
  // True while the mouse stands in for joystick A.
  virtual bool MouseDrivesA() const = 0;
  // False when nothing of the host drives the port (no sticks, or a script
  // does): the port's sticks are then left as they are.
  virtual bool DrivesPort() const { return true; }
};

// Sticks that are never there: joysticks are off, or a script moves them.
class NoHostSticks final : public HostSticks {
 public:
  void Read(HostStickReadings& sticks) override { sticks = {}; }
  bool MouseDrivesA() const override { return false; }
  bool DrivesPort() const override { return false; }
};

// How long a host's press stays down on the port at least, in virtual
// time, once the program has read the port with it down: a program may
// read the port for its axes well before it tests the buttons (trimscope's
// centring waits 30 ms in between), and a press made while it was not
// reading is seen first by such a read.
constexpr emu::TimeNs MinimumPressNs = 50 * emu::NsPerMs;

// Presses or lets go of the port's joystick buttons for the host.  A press
// however short reaches the program: a button let go stays down on the port
// until the program has read the port with it down and MinimumPressNs more
// have passed, and no longer.
class ButtonPresses {
 public:
  void Set(emu::GamePort& port, emu::Stick stick, int button, bool down, emu::TimeNs nowNs);

 private:
  static constexpr emu::TimeNs NotSeen = ~emu::TimeNs{0};
  // When the host first found each line (A1, A2, B1, B2) read down since
  // it went down.
  std::array<emu::TimeNs, HostStickSlots * HostStickButtons> seenAtNs_{NotSeen, NotSeen, NotSeen,
                                                                       NotSeen};
};

// Moves the game port's sticks to the host's.  A slot without a host stick
// is left to the mouse (joystick A, while it stands in), rests in the middle
// (joystick B with centredB), or is unplugged.  Joystick B, while no host
// stick is meant for it, takes the second axes and buttons of A's stick
// when it has them, as a four-axis stick wired to both of a game port's
// sticks does.
class StickDriver {
 public:
  StickDriver(std::unique_ptr<HostSticks> sticks, bool centredB)
      : sticks_(std::move(sticks)), centredB_(centredB) {}

  void Update(emu::GamePort& port, emu::TimeNs nowNs);
  bool MouseDrivesA() const { return sticks_->MouseDrivesA(); }
  // The presses of the port's buttons, which the host's other ways to
  // press joystick A's (the mouse, the host keys) share, so that a press
  // is held as long whoever made it.
  ButtonPresses& Presses() { return presses_; }

 private:
  void Set(emu::GamePort& port, emu::Stick stick, int slot, const HostStick& reading,
           emu::TimeNs nowNs);

  std::unique_ptr<HostSticks> sticks_;
  bool centredB_;
  HostStickReadings readings_{};
  // The axis fractions last given to the port; -1 before the first.
  std::array<std::array<double, HostStickAxes>, HostStickSlots> set_{{{-1.0, -1.0}, {-1.0, -1.0}}};
  std::array<bool, HostStickSlots> wasPresent_{};
  ButtonPresses presses_;
};

}  // namespace host
