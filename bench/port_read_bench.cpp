// SPDX-License-Identifier: GPL-2.0-or-later
// What an emulated game-port read costs the host, and how much faster than
// real time a program runs that does nothing but poll the port.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target port_read_bench
//   build-release/bench/port_read_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <chrono>

#include "emu/machine.h"
#include "host/running/program_run.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t GamePort = 0x201;
constexpr emu::TimeNs ProgramRunNs = 10 * emu::NsPerSecond;

// Host nanoseconds per pc::PortIn of the game port, timer ticks included.
void PortRead(benchmark::State& state) {
  emu::Machine machine(*emu::FindMachineModel("vga"));
  emu::Machine* const previous = emu::CurrentMachine;
  emu::CurrentMachine = &machine;
  pc::PortOut(GamePort, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc::PortIn(GamePort));
  }
  emu::CurrentMachine = previous;
  state.counters["virtual_ns_per_read"] = benchmark::Counter(
      static_cast<double>(machine.NowNs()) / static_cast<double>(state.iterations()));
}
BENCHMARK(PortRead);

// A program that fires the port and counts polls until joystick A's X line
// drops, for ever, as a stick reader does.
void PollForever() {
  for (;;) {
    pc::PortOut(GamePort, 0);
    while ((pc::PortIn(GamePort) & 0x01) != 0) {
    }
  }
}

// Virtual seconds run per host second by that program, in a run stopped by
// its time-out: the whole host path (events, ticks, interrupts) included.
void PollingProgram(benchmark::State& state) {
  double virtualSeconds = 0;
  double hostSeconds = 0;
  for (auto _ : state) {
    host::ProgramRun run(*emu::FindMachineModel("vga"), "bench", 3, 0x07);
    const emu::Machine& machine = run.Machine();
    const auto started = std::chrono::steady_clock::now();
    const emu::ProgramEnd outcome = run.Run(PollForever, ProgramRunNs);
    hostSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (outcome.stopped != emu::StopReason::TimedOut)
      state.SkipWithError("the program did not run to its time-out");
    virtualSeconds += static_cast<double>(machine.NowNs()) / static_cast<double>(emu::NsPerSecond);
  }
  // Virtual seconds run per host second spent running the program.
  state.counters["virtual_to_host_ratio"] = virtualSeconds / hostSeconds;
}
BENCHMARK(PollingProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
