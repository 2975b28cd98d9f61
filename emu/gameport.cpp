// SPDX-License-Identifier: GPL-2.0-or-later
#include "emu/gameport.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace emu {

namespace {

constexpr uint8_t ButtonLineBase = 0x10;
constexpr uint8_t StickAxisLines[2] = {0x03, 0x0C};

}  // namespace

GamePort::GamePort() {
  for (Stick stick : {Stick::A, Stick::B}) {
    for (int axis = 0; axis < 2; ++axis) SetAxisFraction(stick, axis, 0.5);
  }
}

void GamePort::SetAxisDuration(Stick stick, int axis, int64_t durationNs) {
  assert(axis == 0 || axis == 1);
  positionNs_[LineOf(stick, axis)] = durationNs;
  positionDrops_ = DropsOf(positionNs_);
}

GamePort::Drops GamePort::DropsOf(const std::array<int64_t, AxisCount>& durationsNs) {
  Drops drops;
  for (int axis = 0; axis < AxisCount; ++axis) {
    if (durationsNs[axis] > 0) drops.highAtFiring |= static_cast<uint8_t>(1u << axis);
  }
  uint8_t high = drops.highAtFiring;
  while (high != 0) {
    int64_t firstNs = INT64_MAX;
    for (int axis = 0; axis < AxisCount; ++axis) {
      if ((high >> axis) & 1) firstNs = std::min(firstNs, durationsNs[axis]);
    }
    for (int axis = 0; axis < AxisCount; ++axis) {
      if (durationsNs[axis] == firstNs) high &= static_cast<uint8_t>(~(1u << axis));
    }
    drops.steps[drops.count++] = {firstNs, high};
  }
  return drops;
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
  const int line = LineOf(stick, button);
  if (down && !buttonDown_[line]) pressSeenLines_ &= static_cast<uint8_t>(~(1u << line));
  buttonDown_[line] = down;
  UpdateLines();
}

void GamePort::Fire(TimeNs nowNs) {
  firedAtNs_ = nowNs;
  runningNs_ = positionNs_;
  // What the port answers from the firing on is known now, line drop by
  // line drop.  It is held for the reads to come unless it shows a press
  // not yet seen: only a read marks that, so the first read must then look.
  const uint8_t value =
      portState_ == PortState::Present
          ? static_cast<uint8_t>(buttonLines_ | unpluggedLines_ | positionDrops_.highAtFiring)
          : LinesAt(nowNs);
  if ((PressedLines(value) & ~pressSeenLines_) != 0) {
    steady_->Drop();
    return;
  }
  HoldFrom(nowNs, positionDrops_);
}

uint8_t GamePort::LinesAt(TimeNs nowNs) const {
  if (portState_ == PortState::Absent) return OpenBus;
  if (portState_ == PortState::Zeros) return AllZeros;
  uint8_t value = static_cast<uint8_t>(buttonLines_ | unpluggedLines_);
  const int64_t sinceFireNs = static_cast<int64_t>(nowNs - firedAtNs_);
  for (int axis = 0; axis < AxisCount; ++axis) {
    // A line reads 1 while its one-shot runs and drops when it runs out.
    if (sinceFireNs < runningNs_[axis]) value |= static_cast<uint8_t>(1u << axis);
  }
  return value;
}

void GamePort::HoldFrom(TimeNs nowNs, const Drops& drops) const {
  if (portState_ != PortState::Present) {
    steady_->Hold(LinesAt(nowNs), NeverNs);
    return;
  }
  // Unplugged sticks' lines read high for ever, whatever their one-shots do.
  const uint8_t steadyLines = static_cast<uint8_t>(buttonLines_ | unpluggedLines_);
  const int64_t sinceFireNs = static_cast<int64_t>(nowNs - firedAtNs_);
  uint8_t high = drops.highAtFiring;
  int next = 0;
  for (; next < drops.count && drops.steps[next].afterNs <= sinceFireNs; ++next) {
    high = drops.steps[next].stillHigh;
  }
  const auto dropNs = [&](int step) {
    return step < drops.count ? firedAtNs_ + static_cast<TimeNs>(drops.steps[step].afterNs)
                              : NeverNs;
  };
  steady_->Hold(static_cast<uint8_t>(steadyLines | high), dropNs(next));
  for (; next < drops.count; ++next) {
    steady_->Then(static_cast<uint8_t>(steadyLines | drops.steps[next].stillHigh),
                  dropNs(next + 1));
  }
}

uint8_t GamePort::ReadLines(TimeNs nowNs) const {
  const uint8_t value = LinesAt(nowNs);
  pressSeenLines_ |= PressedLines(value);
  // The positions may have moved since the firing write.
  HoldFrom(nowNs, DropsOf(runningNs_));
  return value;
}

void GamePort::UpdateLines() {
  uint8_t buttons = ButtonsReleased;
  uint8_t unplugged = 0;
  for (Stick stick : {Stick::A, Stick::B}) {
    // An unplugged stick's buttons read released.
    if (!Plugged(stick)) {
      unplugged |= StickAxisLines[static_cast<int>(stick)];
      continue;
    }
    for (int button = 0; button < 2; ++button) {
      const int line = LineOf(stick, button);
      if (buttonDown_[line]) buttons &= static_cast<uint8_t>(~(ButtonLineBase << line));
    }
  }
  buttonLines_ = buttons;
  unpluggedLines_ = unplugged;
  steady_->Drop();
}

}  // namespace emu
