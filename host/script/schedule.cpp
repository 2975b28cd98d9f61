// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/script/schedule.h"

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

struct Scheduler {
  emu::Machine& machine;
  emu::TimeNs atNs;
  const ScreenWriter& writeScreen;

  void operator()(const KeyAction& action) const {
    emu::Machine& m = machine;
    const KeyCombo combo = action.combo;
    if (action.kind != KeyAction::Release) {
      m.ScheduleAt(atNs, [&m, combo] { PressCombo(m, combo); });
    }
    if (action.kind == KeyAction::Release) {
      m.ScheduleAt(atNs, [&m, combo] { ReleaseCombo(m, combo); });
    } else if (action.kind == KeyAction::PressAndRelease) {
      m.ScheduleAt(atNs + KeyHoldNs, [&m, combo] { ReleaseCombo(m, combo); });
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
