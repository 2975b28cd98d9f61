#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (only what is
# missing) and builds it into build/ (or $BUILD_DIR) with the configure preset
# $PRESET (dev unless named; CMakePresets.json).
#
#   setup.sh [--tests] [CMAKE_ARGS...]
#
# Without --tests: what building and running both programs need
# (scripts/packages.txt), and a build of the programs alone (also as DOS
# .COM files).  With --tests:
# also what the tests and benchmarks need (scripts/test-packages.txt), and a
# build of everything.  Other arguments go to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

lists=("$root/scripts/packages.txt")
targets=(--target trimscope stickmon trimscope_com stickmon_com)
configure=()
if [ "${1:-}" = "--tests" ]; then
  shift
  lists+=("$root/scripts/test-packages.txt")
  targets=()
  configure=(-DTRIMSCOPE_TESTS=ON)
fi

"$root/scripts/install-packages.sh" "${lists[@]}"

build="${BUILD_DIR:-$root/build}"
echo "== configuring $build"
cmake -S "$root" -B "$build" --preset "${PRESET:-dev}" "${configure[@]}" "$@" >/dev/null
echo "== building"
cmake --build "$build" "${targets[@]}"
