// SPDX-License-Identifier: GPL-2.0-or-later
// --list-joysticks names each host stick with the mapping it gets, and
// says what to check when it finds none.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/sdl/sdl_sticks.h"

namespace {

// A failed listing is recorded but does not stop the test, so the caller still gets the text to
// show in its own messages.
std::string Listed() {
  ::testing::internal::CaptureStdout();
  std::string error;
  const bool listedAll = host::ListSdlJoysticks(error);
  std::fflush(stdout);
  const std::string listed = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(listedAll) << error;
  return listed;
}

TEST(ListJoysticks, NamesEachSticksMappingAndWhatToCheckWithoutOne) {
  // SDL counts the users of a subsystem: this reference keeps the virtual sticks attached while
  // the listing runs.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  // The hints can be checked only on a host that has no sticks of its own.
  if (SDL_NumJoysticks() == 0) {
    const std::string none = Listed();
    EXPECT_EQ(none.rfind("no host joysticks found\n", 0), 0u) << none;
    for (const char* hint : {"plugged in", "/dev/input/event*", "input group", "the mouse"}) {
      EXPECT_NE(none.find(hint), std::string::npos) << hint << " not in\n" << none;
    }
  }
  // Virtual sticks come after those already there: with two on the host, the pad is listed as 2
  // and the flight stick as 3.
  const int first = SDL_NumJoysticks();
  const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  const int stick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 0);
  ASSERT_GE(pad, 0) << SDL_GetError();
  ASSERT_GE(stick, 0) << SDL_GetError();
  const std::string listed = Listed();
  // The higher index goes first, as detaching the pad would move the flight stick down by one.
  SDL_JoystickDetachVirtual(stick);
  SDL_JoystickDetachVirtual(pad);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  const std::string padLine = std::to_string(first) +
                              ": Virtual Controller (6 axes, 15 buttons), a game controller: left "
                              "stick, A, B; right stick, X, Y\n";
  EXPECT_NE(listed.find(padLine), std::string::npos) << listed;
  // Raw axes and buttons are numbered from 1 and split into two pairs, one for each joystick.
  const std::string stickLine =
      std::to_string(first + 1) +
      ": Virtual Flight Stick (4 axes, 4 buttons), raw: axes 1 2, buttons 1 "
      "2; axes 3 4, buttons 3 4\n";
  EXPECT_NE(listed.find(stickLine), std::string::npos) << listed;
  EXPECT_EQ(listed.find("no host joysticks"), std::string::npos) << listed;
}

}  // namespace
