#include "host/pacing.h"

namespace host {

namespace {

struct PaceStep {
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
    // Steps follow a fixed grid of virtual time, whatever the wall clock did.
    const PaceStep next{machine, pacer, frontEnd, atNs + PaceIntervalNs};
    machine.ScheduleAt(next.atNs, next);
  }
};

}  // namespace

void SchedulePacing(emu::Machine& machine, Pacer& pacer, FrontEnd* frontEnd) {
  const PaceStep first{machine, &pacer, frontEnd, machine.NowNs() + PaceIntervalNs};
  machine.ScheduleAt(first.atNs, first);
}

void ScheduleFrontEndSteps(emu::Machine& machine, FrontEnd& frontEnd) {
  const PaceStep first{machine, nullptr, &frontEnd, machine.NowNs() + PaceIntervalNs};
  machine.ScheduleAt(first.atNs, first);
}

}  // namespace host
