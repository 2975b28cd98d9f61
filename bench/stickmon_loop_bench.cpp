// SPDX-License-Identifier: GPL-2.0-or-later
// What stickmon's monitor loop costs the host: 20 virtual seconds of the
// monitor with joystick A moving every 100 ms.
//
//   cmake --preset release && cmake --build --preset release --target stickmon_loop_bench
//   build-release/bench/stickmon_loop_bench --benchmark_repetitions=5
#include "bench/scripted_run.h"
#include "stickmon/stickmon.h"

namespace {

void StickmonLoop(benchmark::State& state) {
  bench::RunScripted(state, "at 0 stick b 40 60\n" + bench::StickMoves(0, 20000),
                     stickmon::StickmonMain, "stickmon", 20 * emu::NsPerSecond);
}
BENCHMARK(StickmonLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
