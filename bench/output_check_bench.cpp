// SPDX-License-Identifier: GPL-2.0-or-later
// What checking a script's outputs before the run costs as the script
// grows: a scripted run of N lines `at 1 dump d/LINE.json` (every one a
// file of its own, still to be made) stopped at the program's first seam
// call, so that loading the script and checking its outputs is nearly all
// the run does.  Each figure is the CPU time (user + system, from wait4) and
// the peak resident set of one run.  A run is given at most CapSeconds of
// CPU; one that needs more is reported as stopped there.  The executables
// follow the benchmark options (default: this build's trimscope), so that
// two builds are measured side by side in one run:
//
//   build-release/bench/output_check_bench BEFORE/apps/trimscope build-release/apps/trimscope
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr rlim_t CapSeconds = 120;

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

fs::path ScriptOf(const fs::path& folder, long lines) {
  const fs::path script = folder / ("dumps-" + std::to_string(lines) + ".txt");
  if (fs::exists(script)) return script;
  std::ofstream out(script);
  for (long line = 0; line < lines; ++line) out << "at 1 dump d/" << line << ".json\n";
  return script;
}

void CheckOutputs(benchmark::State& state, std::string executable, fs::path folder) {
  const long lines = state.range(0);
  const fs::path script = ScriptOf(folder, lines);
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      // The soft limit sends SIGXCPU; the hard one, later, SIGKILL.
      const rlimit cap{CapSeconds, CapSeconds + 10};
      setrlimit(RLIMIT_CPU, &cap);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      if (chdir(folder.c_str()) != 0) _exit(127);
      execl(executable.c_str(), executable.c_str(), "--script", script.c_str(), "--timeout", "0",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child ||
        (WIFEXITED(status) && WEXITSTATUS(status) == 127)) {
      state.SkipWithError(("could not run " + executable).c_str());
      return;
    }
    state.counters["cpu_s"] = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
    state.counters["bytes_a_line"] =
        static_cast<double>(usage.ru_maxrss) * 1024.0 / static_cast<double>(lines);
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
      state.SkipWithError(
          ("stopped at the cap of " + std::to_string(CapSeconds) + " CPU seconds, still checking")
              .c_str());
      return;
    }
    // The time-out at the first seam call, with every dump named as not
    // written: anything else is not the run measured.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 124) {
      state.SkipWithError(("ended with status " + std::to_string(status)).c_str());
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> executables(argv + 1, argv + argc);
  if (executables.empty()) executables.push_back(TRIMSCOPE_EXE);
  const fs::path folder =
      fs::temp_directory_path() / ("output_check_bench_" + std::to_string(getpid()));
  fs::create_directories(folder / "d");
  for (const std::string& given : executables) {
    // The runs start in the scratch folder.
    const std::string executable = fs::absolute(given).string();
    benchmark::RegisterBenchmark(("CheckOutputs/" + given).c_str(), CheckOutputs, executable,
                                 folder)
        ->Arg(100000)
        ->Arg(1000000)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(folder);
  return 0;
}
