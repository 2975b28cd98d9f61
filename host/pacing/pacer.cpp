// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pacing/pacer.h"

#include "host/pacing/wall_sleep.h"

namespace host {

namespace {
// A host that falls behind by more than this starts afresh from now.
constexpr auto MaximumLag = std::chrono::milliseconds(100);
}  // namespace

Pacer::Pacer(emu::TimeNs startNs) : wallStart_(Clock::now()), virtualStartNs_(startNs) {}

// Both clocks count from one pair of anchors: with virtualStartNs_ at 5 ms, virtual 25 ms falls 20
// ms after wallStart_.
Pacer::Clock::time_point Pacer::WallAt(emu::TimeNs virtualNs) const {
  return wallStart_ + std::chrono::nanoseconds(virtualNs - virtualStartNs_);
}

emu::TimeNs Pacer::VirtualAt(Clock::time_point wall) const {
  return virtualStartNs_ + std::chrono::nanoseconds(wall - wallStart_).count();
}

void Pacer::ForgetLag(emu::TimeNs nowNs, Clock::time_point wall) {
  if (wall - WallAt(nowNs) <= MaximumLag) return;
  // Both anchors move together, so WallAt(nowNs) becomes wall and the lag is zero.
  wallStart_ = wall;
  virtualStartNs_ = nowNs;
}

void Pacer::WaitFor(emu::TimeNs nowNs) {
  const auto target = WallAt(nowNs);
  const auto wall = Clock::now();
  if (target > wall) {
    SleepUntil(target);
  } else {
    // A lag of 40 ms stays in the mapping, so later steps skip their sleep until it is made up.
    ForgetLag(nowNs, wall);
  }
}

}  // namespace host
