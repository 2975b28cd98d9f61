// SPDX-License-Identifier: GPL-2.0-or-later
// A run always stops when the host asks: at its time-out and at the quit
// key, whatever the program does, also inside its own interrupt handlers.
#include <gtest/gtest.h>

#include "host/running/program_run.h"

namespace host {
namespace {

// Runs programs that never return and checks that the machine still ends them, at a time-out or at
// a quit requested by a scheduled event. The programs wait for a key or spin on a port, either
// inside a timer hook or with interrupts off. Each pairing of program and reason gets a new
// machine, and the stop must come within 1 ms of virtual time after it is due.
constexpr uint8_t UserTickVector = 0x1C;
constexpr uint8_t KeyboardServiceVector = 0x16;
constexpr uint16_t GamePort = 0x201;

// Programs that never end by themselves.
void WaitForAKey() {
  // Zeroed registers select service 0 of INT 16h, which waits until a key is there.
  pc::Registers registers{};
  pc::Interrupt(KeyboardServiceVector, registers);
}
void SpinForEver() {
  for (;;) pc::PortIn(GamePort);
}
// The BIOS timer handler calls vector 1Ch at each tick, so the spin below only lasts until the
// first tick enters the hook, which never returns.
void HookTheTickWith(pc::InterruptHandler hook) {
  pc::SetVector(UserTickVector, pc::HandlerAddress(hook));
  SpinForEver();
}
void WaitsForAKeyInItsTimerHook() { HookTheTickWith(&WaitForAKey); }
void SpinsInItsTimerHook() { HookTheTickWith(&SpinForEver); }
void SpinsWithInterruptsOff() {
  pc::DisableInterrupts();
  SpinForEver();
}
void WaitsForAKeyWithInterruptsOff() {
  pc::DisableInterrupts();
  WaitForAKey();
}

TEST(Stopping, ARunStopsAtItsTimeOutAndAtTheQuitKeyWhateverTheProgramDoes) {
  struct Program {
    const char* name;
    ProgramEntry entry;
  };
  const Program programs[] = {
      {"waits for a key in its timer hook", &WaitsForAKeyInItsTimerHook},
      {"spins in its timer hook", &SpinsInItsTimerHook},
      {"spins with interrupts off", &SpinsWithInterruptsOff},
      {"waits for a key with interrupts off", &WaitsForAKeyWithInterruptsOff},
  };
  constexpr emu::TimeNs TimeOutNs = 1 * emu::NsPerSecond;
  constexpr emu::TimeNs QuitNs = 300 * emu::NsPerMs;
  for (const Program& program : programs) {
    for (const emu::StopReason reason : {emu::StopReason::TimedOut, emu::StopReason::HostQuit}) {
      SCOPED_TRACE(std::string(program.name) +
                   (reason == emu::StopReason::TimedOut ? ", time-out" : ", quit"));
      emu::Machine machine(*emu::FindMachineModel("vga"));
      if (reason == emu::StopReason::HostQuit) {
        machine.ScheduleAt(QuitNs, [&machine] { machine.RequestStop(emu::StopReason::HostQuit); });
      }
      const emu::ProgramEnd outcome = RunEntry(machine, program.entry, TimeOutNs);
      // An exit code would mean that the program had ended by itself.
      EXPECT_FALSE(outcome.exitCode);
      EXPECT_EQ(outcome.stopped, reason);
      const emu::TimeNs expectedNs = reason == emu::StopReason::TimedOut ? TimeOutNs : QuitNs;
      EXPECT_GE(machine.NowNs(), expectedNs);
      EXPECT_LT(machine.NowNs(), expectedNs + emu::NsPerMs);
    }
  }
}

}  // namespace
}  // namespace host
