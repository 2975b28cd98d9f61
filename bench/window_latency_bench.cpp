// SPDX-License-Identifier: GPL-2.0-or-later
// A stick move to the changed picture in the window, moved from outside the
// emulation: a thread of the benchmark's own moves a virtual SDL joystick at
// random wall times (150 to 450 ms apart, the picture quiet for 100 ms
// before each) while stickmon runs paced, and times each move until the
// window has presented a new picture.  Run under `xvfb-run -a`.  Counters:
// delay_mean_ms, delay_median_ms, delay_p95_ms, delay_max_ms, moves_seen.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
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
using namespace std::chrono_literals;

constexpr int Moves = 40;
constexpr auto WarmUp = 2s;
constexpr auto Quiet = 100ms;
constexpr auto GiveUp = 1s;

// Waits until no picture came for Quiet; false when pictures keep coming.
bool WaitQuiet(const harness::PictureCount& pictures) {
  const auto end = Clock::now() + 5s;
  uint64_t seen = pictures.shown;
  auto since = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(1ms);
    if (pictures.shown != seen) {
      seen = pictures.shown;
      since = Clock::now();
    } else if (Clock::now() - since >= Quiet) {
      return true;
    }
  }
  return false;
}

void BM_StickMoveToWindowPicture(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a");
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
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
    std::vector<double> delays;
    std::atomic<bool> settled{true};
    std::thread mover([&] {
      std::mt19937 random(std::random_device{}());
      std::uniform_int_distribution<int> pauseMs(50, 350);
      std::this_thread::sleep_for(WarmUp);
      for (int k = 0; k < Moves; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
        if (!WaitQuiet(pictures)) {
          settled = false;
          break;
        }
        const uint64_t before = pictures.shown;
        const auto moved = Clock::now();
        stick.MoveX(static_cast<Sint16>(k % 2 == 0 ? -20000 : 20000));
        while (pictures.shown == before && Clock::now() - moved < GiveUp) {
          std::this_thread::sleep_for(100us);
        }
        if (pictures.shown == before) continue;
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - moved).count());
      }
      bench_support::PushF10();
    });
    {
      emu::Machine& machine = run.Machine();
      host::Pacer pacer(machine.NowNs());
      host::SchedulePacing(machine, pacer, window.get());
      run.Run(stickmon::StickmonMain, machine.NowNs() + 60'000 * emu::NsPerMs);
      window->Finish(machine);
    }
    mover.join();
    window.reset();
    if (!settled || delays.empty()) {
      state.SkipWithError(!settled ? "the window kept presenting pictures while the stick rested"
                                   : "no move reached the window");
      return;
    }
    std::sort(delays.begin(), delays.end());
    double sum = 0;
    for (const double d : delays) sum += d;
    state.counters["delay_mean_ms"] = sum / delays.size();
    state.counters["delay_median_ms"] = delays[delays.size() / 2];
    state.counters["delay_p95_ms"] = delays[(delays.size() - 1) * 95 / 100];
    state.counters["delay_max_ms"] = delays.back();
    state.counters["moves_seen"] = static_cast<double>(delays.size());
    state.counters["moves_lost"] = static_cast<double>(Moves - static_cast<int>(delays.size()));
  }
}

BENCHMARK(BM_StickMoveToWindowPicture)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
