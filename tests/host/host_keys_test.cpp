// SPDX-License-Identifier: GPL-2.0-or-later
// Which keys the host takes after Ctrl+] and which still reach the PC.
#include "host/frontend/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

// Rows of named key presses go through a fresh HostKeys, and the tests compare what it takes with
// what it leaves to the PC. PressAll turns each name into a scan code, sends it down and up, and
// gathers the untaken keys and the events in one Outcome. The repeat test calls KeyDown, KeyRepeat
// and KeyUp itself, since PressAll holds no key down. The last test measures the text lines shown
// to the user.
struct Press {
  const char* key;
  bool ctrl = false;
  bool shift = false;
};

// What a row of presses does: the keys that reach the PC, space-separated,
// and the host's commands.
struct Outcome {
  std::string toPc;
  std::vector<HostCommand> commands;
  // Runs parallel to commands: entry i tells whether command i was the finer kind.
  std::vector<bool> fine;
};

Outcome PressAll(const std::vector<Press>& presses) {
  HostKeys keys;
  Outcome outcome;
  std::vector<HostKeyEvent> events;
  for (const Press& press : presses) {
    // The result is dereferenced unchecked, so a case may use just the names ScanCodeOf knows.
    const uint8_t code = *ScanCodeOf(press.key);
    if (!keys.KeyDown(code, press.ctrl, press.shift, events)) {
      outcome.toPc += std::string(outcome.toPc.empty() ? "" : " ") + press.key;
    }
    // Released before the next press, so {"right"}, {"right"} counts as two presses and not as one
    // held key.
    keys.KeyUp(code);
  }
  for (const HostKeyEvent& event : events) {
    outcome.commands.push_back(event.command);
    outcome.fine.push_back(event.fine);
  }
  return outcome;
}

TEST(HostKeys, TakeWhatFollowsCtrlBracketUntilEscEnterOrAKeyOfThePc) {
  using C = HostCommand;
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::string toPc;
    std::vector<HostCommand> commands;
  };
  const Case cases[] = {
      {"without the prefix every key is the PC's",
       {{"g"}, {"1"}, {"left"}, {"esc"}, {"]"}, {"f10"}},
       "g 1 left esc ] f10",
       {}},
      {"Ctrl+] and several host keys",
       {{"]", true}, {"right"}, {"right"}, {"down"}, {"1"}, {"2"}, {"c"}, {"m"}},
       "",
       {C::StickRight, C::StickRight, C::StickDown, C::Button1, C::Button2, C::StickCentre,
        C::Mute}},
      {"Esc and Enter end the host keys and reach no program",
       {{"]", true}, {"esc"}, {"1"}, {"]", true}, {"enter"}, {"g"}},
       "1 g",
       {}},
      {"another key goes to the PC and ends them",
       {{"]", true}, {"up"}, {"g"}, {"up"}},
       "g up",
       {C::StickUp}},
      {"q leaves, and the keys after it are the PC's", {{"]", true}, {"q"}, {"q"}}, "q", {C::Quit}},
      {"modifiers always reach the PC",
       {{"ctrl"}, {"]", true}, {"shift"}, {"left", false, true}, {"alt"}},
       "ctrl shift alt",
       {C::StickLeft}},
      {"looking over the screen",
       {{"]", true}, {"pgup"}, {"pgdn"}, {"f"}},
       "",
       {C::LookUp, C::LookDown, C::Follow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = PressAll(c.presses);
    EXPECT_EQ(outcome.toPc, c.toPc);
    EXPECT_EQ(outcome.commands, c.commands);
  }
  // Shift makes a move the finer one.
  const Outcome fine = PressAll({{"]", true}, {"right", false, true}, {"right"}});
  // Three presses give two entries, because the prefix makes no event. Shift counts for the press
  // it comes with: the second right is a full move again.
  EXPECT_EQ(fine.fine, (std::vector<bool>{true, false}));
}

TEST(HostKeys, AHeldKeyRepeatsForWhoeverTookItsGoingDown) {
  using C = HostCommand;
  struct Case {
    const char* name;
    const char* key;  // pressed after Ctrl+], or alone when afterPrefix is false
    bool afterPrefix;
    // One value serves the press, both repeats and the release: whoever got the key going down
    // keeps it until it is up.
    bool taken;
    std::vector<HostCommand> commands;  // of the press and its two repeats
  };
  const Case cases[] = {
      {"a stick move moves again", "left", true, true, {C::StickLeft, C::StickLeft, C::StickLeft}},
      {"looking moves again", "pgdn", true, true, {C::LookDown, C::LookDown, C::LookDown}},
      {"mute toggles once", "m", true, true, {C::Mute}},
      {"Esc ends the host keys and its repeats reach no program", "esc", true, true, {}},
      {"a key of the PC stays the PC's", "left", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostKeys keys;
    std::vector<HostKeyEvent> events;
    if (c.afterPrefix) keys.KeyDown(HostPrefixScanCode, true, false, events);
    const uint8_t code = *ScanCodeOf(c.key);
    EXPECT_EQ(keys.KeyDown(code, false, false, events), c.taken);
    for (int repeat = 0; repeat < 2; ++repeat) {
      // Esc has already ended the host keys at this point, yet its repeats must still be taken, or
      // the program would see a key whose press it missed.
      EXPECT_EQ(keys.KeyRepeat(code, false, events), c.taken);
    }
    EXPECT_EQ(keys.KeyUp(code), c.taken);
    std::vector<HostCommand> commands;
    for (const HostKeyEvent& event : events) commands.push_back(event.command);
    // Mute is taken on all three calls but makes one event, as a second would switch the sound
    // back.
    EXPECT_EQ(commands, c.commands);
  }
}

TEST(HostKeys, TheirLinesFitAnEightyColumnTerminal) {
  for (const bool active : {false, true}) {
    for (const bool muted : {false, true}) {
      // The limit holds for each mix of the two flags, as the text may differ with both.
      EXPECT_LE(HostKeysLine(active, muted).size(), 80u) << HostKeysLine(active, muted);
    }
  }
  EXPECT_LE(EndedLine("trimscope", 255).size(), 80u);
}

}  // namespace
}  // namespace host
