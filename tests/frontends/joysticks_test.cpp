// Joystick B when no host stick drives it: absent, or with --centred-b a
// stick resting in the middle.
#include "host/window/joysticks.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "emu/machine.h"

namespace host {
namespace {

TEST(Joysticks, JoystickBWithoutAHostStickIsAbsentOrRestsInTheMiddle) {
  struct Case {
    JoystickChoice::Kind kind;
    bool centredB;
    bool plugged;
  };
  const Case cases[] = {
      {JoystickChoice::Auto, false, false},
      {JoystickChoice::Auto, true, true},
      {JoystickChoice::Mouse, false, false},
      {JoystickChoice::Mouse, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", centred B " << c.centredB);
    JoystickChoice choice;
    choice.kind = c.kind;
    choice.centredB = c.centredB;
    std::string error;
    std::unique_ptr<JoystickHub> hub = JoystickHub::Open(choice, error);
    ASSERT_TRUE(hub) << error;
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "this host has joysticks of its own";

    emu::Machine machine(*emu::FindMachineModel("vga"));
    emu::GamePort& port = machine.Port();
    // Somewhere else first, so that resting in the middle has to move it.
    port.SetAxisFraction(emu::Stick::B, 0, 0.9);
    port.SetAxisFraction(emu::Stick::B, 1, 0.1);
    port.SetButton(emu::Stick::B, 0, true);
    hub->Update(port);
    EXPECT_EQ(port.Plugged(emu::Stick::B), c.plugged);
    EXPECT_TRUE(port.Plugged(emu::Stick::A)) << "the mouse or nothing yet: A stays";
    if (c.plugged) {
      port.Fire(0);
      const int64_t middleNs = emu::StickMinimumNs + emu::StickTravelNs / 2;
      EXPECT_EQ(port.RunningDurationNs(2), middleNs);
      EXPECT_EQ(port.RunningDurationNs(3), middleNs);
      EXPECT_EQ(port.Read(0) & 0x40, 0x40) << "button B1 released";
    }
  }
}

}  // namespace
}  // namespace host
