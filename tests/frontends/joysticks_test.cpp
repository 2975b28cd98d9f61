// SPDX-License-Identifier: GPL-2.0-or-later
// The host's sticks on the game port: a host stick's axes and buttons, and a
// slot without one, which the mouse keeps (joystick A), rests in the middle
// (joystick B with --stick-b centred) or is unplugged; a four-axis stick on A
// drives B with its second pair.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emu/machine.h"
#include "host/frontend/sticks.h"

namespace host {
namespace {

// Host sticks that read as given.
class FixedSticks final : public HostSticks {
 public:
  FixedSticks(HostStickReadings readings, bool mouse) : readings_(readings), mouse_(mouse) {}
  void Read(HostStickReadings& sticks) override { sticks = readings_; }
  bool MouseDrivesA() const override { return mouse_; }

 private:
  HostStickReadings readings_;
  bool mouse_;
};

int64_t OneShotNs(double fraction) {
  return std::llround(emu::StickMinimumNs + fraction * emu::StickTravelNs);
}

TEST(StickDriver, HostSticksMoveThePortAndEmptySlotsAreLeftToTheMouseCentredOrUnplugged) {
  const HostStick held{true, {0.0, 1.0}, {true, false}};
  const HostStick none{};
  struct Case {
    const char* what;
    HostStickReadings readings;
    bool mouse;
    bool centredB;
    bool pluggedA;
    bool pluggedB;
  };
  const Case cases[] = {
      {"no sticks, the mouse on A", {none, none}, true, false, true, false},
      {"no sticks, the mouse on A, B centred", {none, none}, true, true, true, true},
      {"no sticks, no mouse", {none, none}, false, false, false, false},
      {"no sticks, no mouse, B centred", {none, none}, false, true, false, true},
      {"a stick on A", {held, none}, false, false, true, false},
      {"a stick on B, B centred", {none, held}, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    emu::GamePort& port = machine.GamePort();
    // Somewhere else first, so that every stick has to move.
    for (const emu::Stick stick : {emu::Stick::A, emu::Stick::B}) {
      port.SetAxisFraction(stick, 0, 0.9);
      port.SetAxisFraction(stick, 1, 0.1);
      port.SetButton(stick, 0, false);
      port.SetButton(stick, 1, true);
    }
    // The program has read those presses, and the driver found them read a
    // shortest press ago: they may go up.
    port.Read(0);
    StickDriver driver(std::make_unique<FixedSticks>(c.readings, c.mouse), c.centredB);
    driver.Update(port, 0);
    driver.Update(port, MinimumPressNs);
    EXPECT_EQ(port.Plugged(emu::Stick::A), c.pluggedA);
    EXPECT_EQ(port.Plugged(emu::Stick::B), c.pluggedB);
    port.Fire(0);
    const uint8_t buttons = port.Read(0);
    for (int slot = 0; slot < HostStickSlots; ++slot) {
      const emu::Stick stick = slot == 0 ? emu::Stick::A : emu::Stick::B;
      const HostStick& reading = c.readings[slot];
      if (!port.Plugged(stick) || (slot == 0 && c.mouse)) continue;
      // A held stick where it is held, an empty slot in the middle.
      const double x = reading.present ? reading.axes[0] : CentreFraction;
      const double y = reading.present ? reading.axes[1] : CentreFraction;
      EXPECT_EQ(port.RunningDurationNs(slot * 2), OneShotNs(x));
      EXPECT_EQ(port.RunningDurationNs(slot * 2 + 1), OneShotNs(y));
      // Button bits read 0 while pressed: A's at bits 4 and 5, B's at 6 and 7.
      const int first = 4 + slot * 2;
      EXPECT_EQ((buttons >> first) & 1, reading.buttons[0] ? 0 : 1);
      EXPECT_EQ((buttons >> (first + 1)) & 1, reading.buttons[1] ? 0 : 1);
    }
  }
}

// One host stick with more than two axes or buttons drives joystick B by
// its third and fourth ones while no host stick is meant for B.
TEST(StickDriver, AFourAxisStickDrivesJoystickBWhileNoneIsMeantForIt) {
  HostStick fourAxis{true, {0.0, 1.0}, {true, false}};
  fourAxis.hasSecondPair = true;
  fourAxis.secondAxes = {0.2, 0.7};
  fourAxis.secondButtons = {false, true};
  HostStick twoAxis{true, {0.0, 1.0}, {true, false}};
  HostStick claimed{};
  claimed.claimed = true;
  const HostStick other{true, {0.9, 0.1}, {true, true}};
  struct Case {
    const char* what;
    HostStickReadings readings;
    bool centredB;
    bool pluggedB;
    std::array<double, 2> axesB;
    std::array<bool, 2> buttonsB;
  };
  const Case cases[] = {
      {"four axes, B free", {fourAxis, HostStick{}}, false, true, {0.2, 0.7}, {false, true}},
      {"four axes, B free, centred",
       {fourAxis, HostStick{}},
       true,
       true,
       {0.2, 0.7},
       {false, true}},
      {"four axes, B's stick pulled out", {fourAxis, claimed}, false, false, {}, {}},
      {"four axes, a stick on B", {fourAxis, other}, false, true, {0.9, 0.1}, {true, true}},
      {"two axes, B free", {twoAxis, HostStick{}}, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emu::Machine machine(*emu::FindMachineModel("vga"));
    emu::GamePort& port = machine.GamePort();
    StickDriver driver(std::make_unique<FixedSticks>(c.readings, false), c.centredB);
    driver.Update(port, 0);
    ASSERT_EQ(port.Plugged(emu::Stick::B), c.pluggedB);
    EXPECT_EQ(port.AxisDurationNs(emu::Stick::A, 0), OneShotNs(0.0));
    EXPECT_TRUE(port.ButtonDown(emu::Stick::A, 0));
    if (!c.pluggedB) continue;
    for (int axis = 0; axis < 2; ++axis) {
      EXPECT_EQ(port.AxisDurationNs(emu::Stick::B, axis), OneShotNs(c.axesB[axis]));
      EXPECT_EQ(port.ButtonDown(emu::Stick::B, axis), c.buttonsB[axis]);
    }
  }
}

// A press let go before the program read the port, or sooner than the
// shortest press after the first look that found it read, stays down until
// both, and goes up at the first release after that: a program that reads
// the axes before it tests the buttons still sees it.
// Devices come and go; each step lists the devices there are and what
// drives A and B after it (-1: nothing).
TEST(StickSlots, DevicesKeepTheirJoystickAcrossUnplugAndReplug) {
  struct Step {
    std::vector<HostDevice> present;
    int a;
    int b;
  };
  struct Case {
    const char* name;
    bool autoAssign;
    int wantedA;  // -1: none meant for A
    std::vector<Step> steps;
    bool mouseDrivesA;  // at the end
  };
  const Case cases[] = {
      {"automatic: two sticks fill A then B; the first pulled out leaves B where it is",
       true,
       -1,
       {{{{3, "pad"}, {4, "stick"}}, 3, 4}, {{{4, "stick"}}, -1, 4}},
       false},
      {"automatic: plugged back in under a new number, a stick drives its joystick again",
       true,
       -1,
       {{{{3, "pad"}, {4, "stick"}}, 3, 4},
        {{{3, "pad"}}, 3, -1},
        {{{3, "pad"}, {7, "stick"}}, 3, 7}},
       false},
      {"automatic: with no device the mouse keeps A until one comes",
       true,
       -1,
       {{{}, -1, -1}, {{{5, "pad"}}, 5, -1}},
       false},
      {"meant for A: only that device, and after it was pulled out one of its kind",
       false,
       3,
       {{{{4, "other"}, {3, "pad"}}, 3, -1},
        {{{4, "other"}}, -1, -1},
        {{{4, "other"}, {8, "pad"}}, 8, -1}},
       false},
      {"meant for A, not yet there: nothing else takes it",
       false,
       6,
       {{{{4, "other"}}, -1, -1}, {{{4, "other"}, {6, "pad"}}, 6, -1}},
       false},
      {"the mouse alone: no device is taken", false, -1, {{{{3, "pad"}}, -1, -1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StickSlots slots(c.autoAssign, c.wantedA < 0);
    if (c.wantedA >= 0) slots.Want(0, c.wantedA);
    for (size_t step = 0; step < c.steps.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      slots.Follow(c.steps[step].present);
      EXPECT_EQ(slots.Instance(0), c.steps[step].a);
      EXPECT_EQ(slots.Instance(1), c.steps[step].b);
    }
    EXPECT_EQ(slots.MouseDrivesA(), c.mouseDrivesA);
  }
}

TEST(ButtonPresses, HoldAPressUntilTheProgramHasReadItAndAMomentHasPassed) {
  struct Step {
    const char* what;
    emu::TimeNs atMs;
    bool read;  // the program reads the port first
    bool down;  // what the host's button does
    bool portDown;
  };
  const emu::TimeNs Shortest = MinimumPressNs / emu::NsPerMs;
  const Step steps[] = {
      {"pressed", 0, false, true, true},
      {"let go before any read", 1, false, false, true},
      {"let go after the shortest press, still unread", Shortest + 1, false, false, true},
      {"let go at a read", Shortest + 2, true, false, true},
      {"let go sooner than the shortest press after it", 2 * Shortest + 1, false, false, true},
      {"let go the shortest press after it", 2 * Shortest + 2, false, false, false},
      {"pressed again", 2 * Shortest + 3, false, true, true},
      {"held through a read", 2 * Shortest + 4, true, true, true},
      {"let go too soon after it", 3 * Shortest + 3, false, false, true},
      {"let go after the shortest press", 3 * Shortest + 4, false, false, false},
  };
  emu::Machine machine(*emu::FindMachineModel("vga"));
  emu::GamePort& port = machine.GamePort();
  ButtonPresses presses;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.read) port.Read(0);
    presses.Set(port, emu::Stick::B, 1, step.down, step.atMs * emu::NsPerMs);
    EXPECT_EQ(port.ButtonDown(emu::Stick::B, 1), step.portDown);
  }
}

// Without host sticks (--joystick none, or a script moving the sticks) the
// driver leaves the port as it is: a script's sticks stay where it put them
// when a front end shows the run.
TEST(StickDriver, NoHostSticksLeaveThePortAlone) {
  emu::Machine machine(*emu::FindMachineModel("vga"));
  emu::GamePort& port = machine.GamePort();
  port.SetPlugged(emu::Stick::A, true);
  port.SetPlugged(emu::Stick::B, false);
  port.SetAxisFraction(emu::Stick::A, 0, 0.25);
  port.SetButton(emu::Stick::A, 0, true);
  for (const bool centredB : {false, true}) {
    SCOPED_TRACE(centredB ? "B centred" : "B absent");
    StickDriver driver(std::make_unique<NoHostSticks>(), centredB);
    driver.Update(port, 0);
    EXPECT_TRUE(port.Plugged(emu::Stick::A));
    EXPECT_FALSE(port.Plugged(emu::Stick::B));
    EXPECT_EQ(port.AxisDurationNs(emu::Stick::A, 0), OneShotNs(0.25));
    EXPECT_TRUE(port.ButtonDown(emu::Stick::A, 0));
  }
}

}  // namespace
}  // namespace host
