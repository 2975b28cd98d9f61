// SPDX-License-Identifier: GPL-2.0-or-later
// The interrupt controller's priority, in-service gating, end of interrupt
// and mask.
#include "emu/pic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace emu {
namespace {

// Steps: "r0" request line 0, "a1" acknowledge line 1, "c20" the end of
// interrupt command, "c0B" another command byte, "m02" mask 0x02.
void Apply(InterruptController& pic, const std::string& step) {
  // The digits after the letter are hexadecimal, so "c20" writes 20h and not decimal 20.
  const int value = std::stoi(step.substr(1), nullptr, 16);
  switch (step[0]) {
    case 'r':
      pic.Request(static_cast<uint8_t>(value));
      break;
    case 'a':
      pic.Acknowledge(static_cast<uint8_t>(value));
      break;
    case 'm':
      pic.WriteMask(static_cast<uint8_t>(value));
      break;
    case 'c':
      pic.WriteCommand(static_cast<uint8_t>(value));
      break;
    default:
      // FAIL records the failure and returns from Apply only; the test goes on with its next step.
      FAIL() << "bad step " << step;
  }
}

TEST(InterruptController, PriorityAndEndOfInterruptGating) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    // The line NextDeliverable should name after the last step, or -1 when none may be delivered.
    int deliverable;
  };
  const Case cases[] = {
      {"nothing requested", {}, -1},
      {"the timer before the keyboard", {"r1", "r0"}, 0},
      {"a lone keyboard request", {"r1"}, 1},
      {"timer in service blocks the keyboard", {"r0", "a0", "r1"}, -1},
      {"end of interrupt lets the keyboard in", {"r0", "a0", "r1", "c20"}, 1},
      {"keyboard in service does not block the timer", {"r1", "a1", "r0"}, 0},
      {"a line in service blocks itself", {"r1", "a1", "r1"}, -1},
      {"end of interrupt ends the highest in service first",
       {"r1", "a1", "r0", "a0", "c20", "r1"},
       -1},
      {"a second end of interrupt ends the other", {"r1", "a1", "r0", "a0", "c20", "r1", "c20"}, 1},
      {"other command bytes are no end of interrupt", {"r0", "a0", "r1", "c0B", "c60"}, -1},
      {"a masked line waits", {"m01", "r0", "r1"}, 1},
      {"a masked line stays requested", {"m01", "r0", "m00"}, 0},
      {"acknowledging clears the request", {"r0", "a0", "c20"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a new controller, since requests, lines in service and the mask all
    // persist between steps.
    InterruptController pic;
    for (const std::string& step : c.steps) Apply(pic, step);
    EXPECT_EQ(pic.NextDeliverable(), c.deliverable);
  }
}

}  // namespace
}  // namespace emu
