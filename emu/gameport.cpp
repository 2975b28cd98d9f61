// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/gameport.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace emu {

namespace {

constexpr uint8_t ButtonLineBase = 0x10;
constexpr uint8_t StickAxisLines[2] = {0x03, 0x0C};

int LineOf(Stick stick, int axis) { return static_cast<int>(stick) * 2 + axis; }

}  // namespace

GamePort::GamePort() {
  for (Stick stick : {Stick::A, Stick::B}) {
    for (int axis = 0; axis < 2; ++axis) SetAxisFraction(stick, axis, 0.5);
  }
}

void GamePort::SetAxisDuration(Stick stick, int axis, int64_t durationNs) {
  assert(axis == 0 || axis == 1);
  positionNs_[LineOf(stick, axis)] = durationNs;
}

void GamePort::SetAxisPolls(Stick stick, int axis, uint32_t polls, TimeNs pollCostNs) {
  // X - 1/2 polls: high on polls 1 .. X - 1, low from poll X on.
  const int64_t cost = static_cast<int64_t>(pollCostNs);
  SetAxisDuration(stick, axis, static_cast<int64_t>(polls) * cost - cost / 2);
}

void GamePort::SetAxisFraction(Stick stick, int axis, double fraction) {
  const double ns =
      static_cast<double>(StickMinimumNs) + fraction * static_cast<double>(StickTravelNs);
  SetAxisDuration(stick, axis, std::llround(ns));
}

void GamePort::SetPlugged(Stick stick, bool plugged) {
  plugged_[static_cast<int>(stick)] = plugged;
  UpdateLines();
}

void GamePort::SetButton(Stick stick, int button, bool down) {
  assert(button == 0 || button == 1);
  // Port bit order of the buttons: A1, A2, B1, B2.
  const int line = static_cast<int>(stick) * 2 + button;
  if (down && !buttonDown_[line]) pressSeenLines_ &= static_cast<uint8_t>(~(1u << line));
  buttonDown_[line] = down;
  UpdateLines();
}

void GamePort::Fire(TimeNs nowNs) {
  firedAtNs_ = nowNs;
  runningNs_ = positionNs_;
  // The value from the firing on is known now, until the first line drops.
  // It is kept for the reads to come unless it shows a press not yet seen:
  // only a read marks that, so the first read must then look again.
  TimeNs changeNs = NeverNs;
  const uint8_t value = LinesAt(nowNs, changeNs);
  if ((PressedLines(value) & ~pressSeenLines_) != 0) {
    Invalidate();
    return;
  }
  Keep(value, changeNs);
}

uint8_t GamePort::LinesAt(TimeNs nowNs, TimeNs& changeNs) const {
  changeNs = NeverNs;
  if (portState_ == PortState::Absent) return OpenBus;
  if (portState_ == PortState::Zeros) return AllZeros;
  uint8_t value = static_cast<uint8_t>(buttonLines_ | unpluggedLines_);
  const int64_t sinceFireNs = static_cast<int64_t>(nowNs - firedAtNs_);
  for (int axis = 0; axis < AxisCount; ++axis) {
    // A line reads 1 while its one-shot runs and drops when it runs out.
    if (sinceFireNs < runningNs_[axis]) {
      value |= static_cast<uint8_t>(1u << axis);
      changeNs = std::min(changeNs, firedAtNs_ + static_cast<TimeNs>(runningNs_[axis]));
    }
  }
  return value;
}

uint8_t GamePort::Refresh(TimeNs nowNs) const {
  TimeNs changeNs = NeverNs;
  const uint8_t value = LinesAt(nowNs, changeNs);
  pressSeenLines_ |= PressedLines(value);
  Keep(value, changeNs);
  return value;
}

void GamePort::UpdateLines() {
  uint8_t buttons = 0xF0;
  uint8_t unplugged = 0;
  for (int stick = 0; stick < 2; ++stick) {
    // An unplugged stick's buttons read released.
    if (!plugged_[stick]) {
      unplugged |= StickAxisLines[stick];
      continue;
    }
    for (int button = 0; button < 2; ++button) {
      const int line = stick * 2 + button;
      if (buttonDown_[line]) buttons &= static_cast<uint8_t>(~(ButtonLineBase << line));
    }
  }
  buttonLines_ = buttons;
  unpluggedLines_ = unplugged;
  Invalidate();
}

}  // namespace emu
