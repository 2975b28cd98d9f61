// SPDX-License-Identifier: GPL-2.0-or-later
// What starting an executable costs: the CPU time (user + system, from
// wait4) of `--version`, and of a scripted run stopped at the program's
// first seam call (`--timeout 0`), each the median of 20 runs, with the
// peak resident set of the last.  The executables to measure follow the
// benchmark options (default: this build's trimscope), so that two builds
// can be measured side by side in one run:
//
//   build-release/bench/startup_bench BEFORE/apps/trimscope build-release/apps/trimscope
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int RunsPerFigure = 20;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the command with its output to /dev/null; false if it could not run.
bool RunOnce(const std::vector<std::string>& command, rusage& usage) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  if (wait4(child, &status, 0, &usage) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

void StartupCpu(benchmark::State& state, std::vector<std::string> command) {
  std::vector<double> cpuMs;
  long peakKB = 0;
  for (auto _ : state) {
    for (int run = 0; run < RunsPerFigure; ++run) {
      rusage usage{};
      if (!RunOnce(command, usage)) {
        state.SkipWithError(("could not run " + command[0]).c_str());
        return;
      }
      cpuMs.push_back((Seconds(usage.ru_utime) + Seconds(usage.ru_stime)) * 1e3);
      peakKB = usage.ru_maxrss;
    }
  }
  std::nth_element(cpuMs.begin(), cpuMs.begin() + static_cast<long>(cpuMs.size() / 2), cpuMs.end());
  state.counters["median_cpu_ms"] = cpuMs[cpuMs.size() / 2];
  state.counters["peak_rss_kb"] = static_cast<double>(peakKB);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> executables(argv + 1, argv + argc);
  if (executables.empty()) executables.push_back(TRIMSCOPE_EXE);
  const std::filesystem::path script = std::filesystem::temp_directory_path() /
                                       ("startup_bench_" + std::to_string(getpid()) + ".txt");
  std::ofstream(script) << "# nothing: the run stops at the program's first seam call\n";
  for (const std::string& executable : executables) {
    benchmark::RegisterBenchmark(("Version/" + executable).c_str(), StartupCpu,
                                 std::vector<std::string>{executable, "--version"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("ScriptedRunToFirstInstruction/" + executable).c_str(), StartupCpu,
        std::vector<std::string>{executable, "--script", script.string(), "--timeout", "0"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(script);
}
