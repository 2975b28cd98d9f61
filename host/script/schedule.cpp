// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script/schedule.h"

#include <algorithm>
#include <array>

namespace host {

namespace {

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
  explicit PackedCombo(const KeyCombo& combo)
      : key(combo.key), count(static_cast<uint8_t>(combo.modifiers.size())) {
    std::copy(combo.modifiers.begin(), combo.modifiers.end(), modifiers.begin());
  }
  uint8_t key;
  uint8_t count;
  std::array<uint8_t, MaximumModifiers> modifiers{};
};

KeyCombo Unpacked(const PackedCombo& packed) {
  return KeyCombo{{packed.modifiers.begin(), packed.modifiers.begin() + packed.count}, packed.key};
}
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
    emu::Machine& m = machine;
    if (action.kind != KeyAction::Release) {
      m.ScheduleAt(atNs, [&m, combo] { PressCombo(m, Unpacked(combo)); });
    }
    if (action.kind == KeyAction::Release) {
      m.ScheduleAt(atNs, [&m, combo] { ReleaseCombo(m, Unpacked(combo)); });
    } else if (action.kind == KeyAction::PressAndRelease) {
      m.ScheduleAt(atNs + KeyHoldNs, [&m, combo] { ReleaseCombo(m, Unpacked(combo)); });
    }
  }
  void operator()(const StickAction& action) const {
    emu::Machine& m = machine;
    m.ScheduleAt(atNs, [&m, action] {
      emu::GamePort& port = m.GamePort();
      if (action.plugged) {
        SetAxis(port, action.stick, AxisX, action.x);
        SetAxis(port, action.stick, AxisY, action.y);
      }
      port.SetPlugged(action.stick, action.plugged);
    });
  }
  void operator()(const ButtonAction& action) const {
    emu::Machine& m = machine;
    m.ScheduleAt(
        atNs, [&m, action] { m.GamePort().SetButton(action.stick, action.button, action.down); });
  }
  void operator()(const PortAction& action) const {
    emu::Machine& m = machine;
    m.ScheduleAt(atNs, [&m, action] { m.GamePort().SetPortState(action.state); });
  }
  void operator()(const WriteAction& action) const {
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
