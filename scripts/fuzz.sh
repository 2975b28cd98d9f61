#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $FUZZ_BUILD_DIR), then runs
# each target for SECONDS (default 3600: a long campaign; CI gives each 30)
# from its seed corpus (fuzz/corpus/) with its dictionary, JOBS targets at a
# time (default: one a core).  Inputs worth keeping gather in
# BUILD/corpus/TARGET, so that the next campaign goes on from them; an input
# that breaks a promise is kept as BUILD/findings/TARGET/crash-*, its report
# in BUILD/findings/TARGET/log, and the script fails.
#
#   fuzz.sh [SECONDS] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-3600}"
jobs="${2:-$(nproc)}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

"$root/scripts/install-packages.sh" "$root/scripts/packages.txt" "$root/scripts/test-packages.txt"
echo "== configuring $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTRIMSCOPE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "== building the fuzz targets"
cmake --build "$build"

# target, seed corpus, dictionary
targets=(
  "script_parser script_parser script"
  "options options options"
  "key_decoder key_decoder key_decoder"
  "trimscope_run scripted_run script"
  "stickmon_run scripted_run script"
)

run_one() {
  local target="$1" seeds="$2" dictionary="$3"
  local findings="$build/findings/$target"
  mkdir -p "$build/corpus/$target" "$findings"
  rm -f "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-*
  # Each input gets 10 s and 2 GB; a leak is a finding too.
  if (cd "$findings" &&
      ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1" \
        "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$root/fuzz/$dictionary.dict" -print_final_stats=1 \
        "$build/corpus/$target" "$root/fuzz/corpus/$seeds" >log 2>&1); then
    echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/log" |
      grep -o '[0-9]*$') inputs run in ${seconds} s, nothing found"
  else
    echo "$target: FOUND something, see $findings/log:"
    grep -m5 -E "ERROR|broken promise|runtime error|SUMMARY" "$findings/log" || tail -5 "$findings/log"
    return 1
  fi
}
export -f run_one
export build root seconds

echo "== fuzzing, ${seconds} s a target, ${jobs} at a time"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _
