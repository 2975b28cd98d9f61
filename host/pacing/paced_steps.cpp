// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pacing/paced_steps.h"

#include <algorithm>

namespace host {

namespace {

// A front end's step: at virtual time atNs, when the program has run up to
// it.
struct FrontEndStep {
  emu::Machine& machine;
  Pacer& pacer;
  FrontEnd& frontEnd;
  emu::TimeNs originNs;
  emu::TimeNs atNs;

  void operator()() const {
    // What the program did up to now is seen before the host waits.
    frontEnd.Show(machine);
    const Pacer::Clock::time_point due = pacer.WallAt(atNs);
    while (Pacer::Clock::now() < due && !frontEnd.WaitForInput(due)) {
    }
    const Pacer::Clock::time_point woken = Pacer::Clock::now();
    frontEnd.Sync(machine);
    if (frontEnd.QuitRequested()) machine.RequestStop(emu::StopReason::HostQuit);
    pacer.ForgetLag(atNs, woken);
    const FrontEndStep next{machine, pacer, frontEnd, originNs,
                            NextPacedStepNs(originNs, atNs, pacer.VirtualAt(woken))};
    machine.ScheduleAt(next.atNs, next);
  }
};

// A step of a run without a person: on a fixed grid of virtual time,
// whatever the wall clock did.
struct GridStep {
  emu::Machine& machine;
  Pacer* pacer;  // null: unpaced, the front end only
  FrontEnd* frontEnd;
  emu::TimeNs atNs;

  void operator()() const {
    if (pacer != nullptr) pacer->WaitFor(machine.NowNs());
    if (frontEnd != nullptr) {
      frontEnd->Sync(machine);
      if (frontEnd->QuitRequested()) machine.RequestStop(emu::StopReason::HostQuit);
    }
    const GridStep next{machine, pacer, frontEnd, atNs + PaceIntervalNs};
    machine.ScheduleAt(next.atNs, next);
  }
};

}  // namespace

emu::TimeNs NextPacedStepNs(emu::TimeNs originNs, emu::TimeNs stepNs, emu::TimeNs wokenNs) {
  const emu::TimeNs ahead = wokenNs + FrameNs - originNs;
  const emu::TimeNs whole = (ahead + InputGrainNs - 1) / InputGrainNs * InputGrainNs;
  return std::max(originNs + whole, stepNs + InputGrainNs);
}

void SchedulePacing(emu::Machine& machine, Pacer& pacer, FrontEnd* frontEnd) {
  const emu::TimeNs nowNs = machine.NowNs();
  if (frontEnd == nullptr) {
    const GridStep first{machine, &pacer, nullptr, nowNs + PaceIntervalNs};
    machine.ScheduleAt(first.atNs, first);
    return;
  }
  const FrontEndStep first{machine, pacer, *frontEnd, nowNs,
                           NextPacedStepNs(nowNs, nowNs, pacer.VirtualAt(Pacer::Clock::now()))};
  machine.ScheduleAt(first.atNs, first);
}

void ScheduleFrontEndSteps(emu::Machine& machine, FrontEnd& frontEnd) {
  const GridStep first{machine, nullptr, &frontEnd, machine.NowNs() + PaceIntervalNs};
  machine.ScheduleAt(first.atNs, first);
}

}  // namespace host
