// SPDX-License-Identifier: GPL-2.0-or-later
// A program's whole run in-process, as the host runs it without a front end,
// for the run benchmarks: host CPU time (getrusage, user + system) per run
// and virtual seconds run per host CPU second.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "emu/machine.h"
#include "host/running/program_run.h"
#include "host/script/script.h"

namespace bench {

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The stick walking over its range, a new place every 100 ms from startMs
// to endMs.
inline std::string StickMoves(int startMs, int endMs) {
  std::string text;
  int step = 0;
  for (int ms = startMs; ms < endMs; ms += 100, ++step) {
    const int x = 10 + (step * 7) % 81;
    const int y = 10 + (step * 13) % 81;
    text += "at " + std::to_string(ms) + " stick a " + std::to_string(x) + "% " +
            std::to_string(y) + "%\n";
  }
  return text;
}

inline void RunScripted(benchmark::State& state, const std::string& text, host::ProgramEntry entry,
                        const char* name, emu::TimeNs stopAtNs) {
  host::Script script;
  std::string error;
  if (!host::ParseScript(text, "bench", script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double cpuSeconds = 0;
  double virtualSeconds = 0;
  for (auto _ : state) {
    host::ProgramRun run(*emu::FindMachineModel("vga"), name, 3, 0x07);
    run.Schedule(script, [](const host::WriteAction&) {});
    const double startedCpu = CpuSeconds();
    run.Run(entry, stopAtNs);
    cpuSeconds += CpuSeconds() - startedCpu;
    virtualSeconds +=
        static_cast<double>(run.Machine().NowNs()) / static_cast<double>(emu::NsPerSecond);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_run"] = cpuSeconds * 1e3 / runs;
  state.counters["virtual_s_per_run"] = virtualSeconds / runs;
  state.counters["virtual_to_cpu_ratio"] = virtualSeconds / cpuSeconds;
}

}  // namespace bench
