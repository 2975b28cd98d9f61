// SPDX-License-Identifier: GPL-2.0-or-later
// What an interactive run costs the host: stickmon paced in the window and in
// the terminal, the host CPU time used per wall second while it monitors an
// idle stick, and the delay from a stick moving to its new count on screen.
//
// The window needs a display: run under `xvfb-run -a`.  The terminal runs on
// a pseudo-terminal of the benchmark's own, whose output a thread drains as a
// terminal would.  Counters: cpu_percent (of one core), delay_ms (mean of the
// moves), delay_max_ms, peak_rss_mb (VmHWM of the process).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/virtual_stick.h"
#include "emu/machine.h"
#include "host/frontend/frontend.h"
#include "host/pacing/paced_steps.h"
#include "host/pacing/pacer.h"
#include "host/running/program_run.h"
#include "stickmon/stickmon.h"
#include "tests/support/window_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUpMs = 2000;
constexpr int MeasureMs = 10000;
constexpr int Moves = 10;
constexpr int MoveSpacingMs = 400;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
  double cpuPercent = 0;
  double delayMeanMs = 0;
  double delayMaxMs = 0;
  int delays = 0;
};

// Runs stickmon paced behind a front end: an idle stretch for the CPU
// figure, then moves (move(k) changes the stick, changed() tells whether
// the screen shows it) timed from the move to the change.
Figures Measure(host::FrontEnd& frontEnd, host::ProgramRun& run,
                const std::function<void(int)>& move, const std::function<bool()>& changed,
                const std::function<void()>& leave) {
  Figures figures;
  emu::Machine& machine = run.Machine();
  host::Pacer pacer(machine.NowNs());
  host::SchedulePacing(machine, pacer, &frontEnd);
  double cpuStart = 0;
  Clock::time_point wallStart;
  machine.ScheduleAt(WarmUpMs * emu::NsPerMs, [&] {
    cpuStart = CpuSeconds();
    wallStart = Clock::now();
  });
  machine.ScheduleAt((WarmUpMs + MeasureMs) * emu::NsPerMs, [&] {
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    figures.cpuPercent = 100.0 * (CpuSeconds() - cpuStart) / wall;
  });
  const int movesAtMs = WarmUpMs + MeasureMs + 100;
  std::vector<double> delays;
  Clock::time_point movedAt;
  bool waiting = false;
  for (int k = 0; k < Moves; ++k) {
    machine.ScheduleAt((movesAtMs + k * MoveSpacingMs) * emu::NsPerMs, [&, k] {
      move(k);
      movedAt = Clock::now();
      waiting = true;
    });
  }
  // Watches for the change every virtual millisecond.
  std::function<void()> watch = [&] {
    if (waiting && changed()) {
      waiting = false;
      delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - movedAt).count());
    }
    machine.ScheduleAt(machine.NowNs() + emu::NsPerMs, watch);
  };
  machine.ScheduleAt(movesAtMs * emu::NsPerMs, watch);
  machine.ScheduleAt((movesAtMs + Moves * MoveSpacingMs) * emu::NsPerMs, leave);
  run.Run(stickmon::StickmonMain, (movesAtMs + Moves * MoveSpacingMs + 2000) * emu::NsPerMs);
  frontEnd.Finish(machine);
  for (const double d : delays) {
    figures.delayMeanMs += d / delays.size();
    figures.delayMaxMs = std::max(figures.delayMaxMs, d);
  }
  figures.delays = static_cast<int>(delays.size());
  return figures;
}

void Report(benchmark::State& state, const Figures& figures, double wallSeconds) {
  state.SetIterationTime(wallSeconds);
  state.counters["cpu_percent"] = figures.cpuPercent;
  state.counters["delay_ms"] = figures.delayMeanMs;
  state.counters["delay_max_ms"] = figures.delayMaxMs;
  state.counters["moves_seen"] = figures.delays;
  // The process's peak resident set so far: run one front end per process
  // (--benchmark_filter) for that front end's own figure.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_StickmonInWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a");
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    const auto start = Clock::now();
    bench_support::VirtualStick stick;
    host::ProgramRun run(*emu::FindMachineModel("vga"), "stickmon", 3, 0x07);
    std::string error;
    harness::PictureCount pictures;
    std::unique_ptr<host::FrontEnd> window =
        harness::OpenCountedWindow("stickmon", {}, pictures, error);
    if (!window || !stick.Open()) {
      state.SkipWithError(("no window or virtual joystick: " + error).c_str());
      return;
    }
    uint64_t shownBefore = 0;
    const Figures figures = Measure(
        *window, run,
        [&](int k) {
          shownBefore = pictures.shown;
          stick.MoveX(static_cast<Sint16>(k % 2 == 0 ? -20000 : 20000));
        },
        [&] { return pictures.shown > shownBefore; }, bench_support::PushF10);
    window.reset();
    Report(state, figures, std::chrono::duration<double>(Clock::now() - start).count());
  }
}

void BM_StickmonInTerminal(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    const auto start = Clock::now();
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    // The front end works on standard input and output: the pty's slave.
    const int savedIn = dup(STDIN_FILENO);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::atomic<uint64_t> outputBytes{0};
    std::atomic<bool> draining{true};
    std::thread drain([&] {
      char buffer[65536];
      while (draining) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        outputBytes += static_cast<uint64_t>(got);
      }
    });
    host::ProgramRun run(*emu::FindMachineModel("vga"), "stickmon", 3, 0x07);
    std::string error;
    std::string warning;
    host::JoystickChoice mouse;
    mouse.kind = host::JoystickChoice::Mouse;
    std::unique_ptr<host::FrontEnd> terminal = host::OpenFrontEnd(
        host::FrontEndRequest{host::DisplayKind::Terminal, mouse, "stickmon"}, error, warning);
    Figures figures;
    if (terminal) {
      uint64_t bytesBefore = 0;
      auto send = [master](const std::string& bytes) {
        if (write(master, bytes.data(), bytes.size()) < 0) return;
      };
      figures = Measure(
          *terminal, run,
          [&](int k) {
            // Let the output of the last change settle, then move the mouse.
            bytesBefore = outputBytes.load();
            send("\x1b[<35;" + std::to_string(k % 2 == 0 ? 10 : 70) + ";10M");
          },
          [&] { return outputBytes.load() > bytesBefore; }, [&] { send("\x1b[21~"); });
      terminal.reset();
    }
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedIn);
    close(savedOut);
    draining = false;
    close(slave);
    drain.join();
    close(master);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    Report(state, figures, std::chrono::duration<double>(Clock::now() - start).count());
  }
}

BENCHMARK(BM_StickmonInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_StickmonInTerminal)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
