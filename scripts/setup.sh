#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the project needs from Debian's packages (only what is
# missing) and builds it with the configure preset $PRESET (dev unless named;
# CMakePresets.json) into that preset's folder (build/ for dev, build-NAME for
# the others) or $BUILD_DIR.
#
#   setup.sh [--tests] [CMAKE_ARGS...]
#
# Without --tests: what building and running both programs need
# (scripts/packages.txt), and a build of what an install takes: the programs
# (also as DOS .COM files), their manual pages and completion.  With --tests:
# also what the tests and benchmarks need (scripts/test-packages.txt), and a
# build of everything.  Other arguments go to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

lists=("$root/scripts/packages.txt")
targets=(--target installed_parts)
configure=()
if [ "${1:-}" = "--tests" ]; then
  shift
  lists+=("$root/scripts/test-packages.txt")
  targets=()
  configure=(-DTRIMSCOPE_TESTS=ON)
fi

"$root/scripts/install-packages.sh" "${lists[@]}"

preset="${PRESET:-dev}"
if [ "$preset" = dev ]; then
  build="${BUILD_DIR:-$root/build}"
else
  build="${BUILD_DIR:-$root/build-$preset}"
fi
echo "== configuring $build"
cmake -S "$root" -B "$build" --preset "$preset" "${configure[@]}" "$@" >/dev/null
echo "== building"
cmake --build "$build" "${targets[@]}"
