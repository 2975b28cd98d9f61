// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script/schedule.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

// Turns a parsed script into timed callbacks on the machine's queue. ScheduleScript visits the
// commands with a Scheduler, whose overload for the action's type wraps it in a callback for
// ScheduleAt, so keys and game port change when the callback runs, not here. The callbacks hold
// the machine by reference, so it must outlive them; they copy the action's data, so the Script
// need not.
constexpr int AxisX = 0;
constexpr int AxisY = 1;

void SetAxis(emu::GamePort& port, emu::Stick stick, int axis, const AxisPosition& position) {
  if (position.isFraction) {
    port.SetAxisFraction(stick, axis, position.fraction);
  } else {
    port.SetAxisPolls(stick, axis, position.polls, emu::PortReadCostNs);
  }
}

// A key and its modifiers in a few bytes, for a combo of the usual kind.
struct PackedCombo {
  static constexpr size_t MaximumModifiers = 6;
  // The copy has no bounds check, so the combo must hold at most MaximumModifiers modifiers; the
  // caller tests this first.
  explicit PackedCombo(const KeyCombo& combo)
      : key(combo.key), count(static_cast<uint8_t>(combo.modifiers.size())) {
    std::copy(combo.modifiers.begin(), combo.modifiers.end(), modifiers.begin());
  }
  uint8_t key;
  uint8_t count;
  std::array<uint8_t, MaximumModifiers> modifiers{};
};

// Only the first count bytes are modifiers; the zeros after them are filler and must not be read
// as keys.
KeyCombo Unpacked(const PackedCombo& packed) {
  return KeyCombo{{packed.modifiers.begin(), packed.modifiers.begin() + packed.count}, packed.key};
}
// Lets Schedule use the same callback code for packed and full combos.
const KeyCombo& Unpacked(const KeyCombo& combo) { return combo; }

struct Scheduler {
  emu::Machine& machine;
  emu::TimeNs atNs;
  const ScreenWriter& writeScreen;

  void operator()(const KeyAction& action) const {
    if (action.combo.modifiers.size() > PackedCombo::MaximumModifiers) {
      Schedule(action, action.combo);
    } else {
      Schedule(action, PackedCombo(action.combo));
    }
  }
  // A script's keys wait in the machine's queue until their time: packed,
  // an event takes no memory beyond its place there.
  template <typename Combo>
  void Schedule(const KeyAction& action, const Combo& combo) const {
    if (action.kind != KeyAction::Release) {
      machine.ScheduleAt(atNs,
                         [&machine = machine, combo] { PressCombo(machine, Unpacked(combo)); });
    }
    if (action.kind == KeyAction::Release) {
      machine.ScheduleAt(atNs,
                         [&machine = machine, combo] { ReleaseCombo(machine, Unpacked(combo)); });
    } else if (action.kind == KeyAction::PressAndRelease) {
      // `at 100 key a` presses at 100 ms and releases at 120 ms, so a command at 110 ms runs while
      // the key is down.
      machine.ScheduleAt(atNs + KeyHoldNs,
                         [&machine = machine, combo] { ReleaseCombo(machine, Unpacked(combo)); });
    }
  }
  void operator()(const StickAction& action) const {
    machine.ScheduleAt(atNs, [&machine = machine, action] {
      emu::GamePort& port = machine.GamePort();
      if (action.plugged) {
        SetAxis(port, action.stick, AxisX, action.x);
        SetAxis(port, action.stick, AxisY, action.y);
      }
      // Plugging in comes after both axes are set, so a newly plugged stick already has its
      // position.
      port.SetPlugged(action.stick, action.plugged);
    });
  }
  void operator()(const ButtonAction& action) const {
    machine.ScheduleAt(atNs, [&machine = machine, action] {
      machine.GamePort().SetButton(action.stick, action.button, action.down);
    });
  }
  void operator()(const PortAction& action) const {
    machine.ScheduleAt(
        atNs, [&machine = machine, action] { machine.GamePort().SetPortState(action.state); });
  }
  void operator()(const WriteAction& action) const {
    // writeScreen refers to ScheduleScript's parameter, which is gone when the callback runs, so
    // the callback needs its own copy.
    ScreenWriter writer = writeScreen;
    machine.ScheduleAt(atNs, [writer, action] { writer(action); });
  }
};

}  // namespace

void ScheduleScript(emu::Machine& machine, const Script& script, emu::TimeNs startNs,
                    ScreenWriter writeScreen) {
  for (const ScriptCommand& command : script.commands) {
    std::visit(Scheduler{machine, startNs + command.atMs * emu::NsPerMs, writeScreen},
               command.action);
  }
}

}  // namespace host
