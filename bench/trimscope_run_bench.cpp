// SPDX-License-Identifier: GPL-2.0-or-later
// What a whole scripted trimscope calibration costs the host: the range
// sweep, the centring aid and the closing screen, the stick moving every
// 100 ms all the while.
//
//   cmake --preset release && cmake --build --preset release --target trimscope_run_bench
//   build-release/bench/trimscope_run_bench --benchmark_repetitions=5
#include "bench/scripted_run.h"
#include "trimscope/trimscope.h"

namespace {

std::string CalibrationScript() {
  return "at 300 key space\nat 400 key g\n" + bench::StickMoves(500, 20000) +
         "at 20000 button a1 down\nat 20050 button a1 up\n" + bench::StickMoves(20100, 40000) +
         "at 40000 button a2 down\nat 40050 button a2 up\nat 41000 button a1 down\n";
}

void TrimscopeScriptedRun(benchmark::State& state) {
  bench::RunScripted(state, CalibrationScript(), trimscope::TrimscopeMain, "trimscope",
                     60 * emu::NsPerSecond);
}
BENCHMARK(TrimscopeScriptedRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
