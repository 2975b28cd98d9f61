#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the project from scratch the ways a CMake user or a packager would and
# runs every test of each build: both generators Debian's CMake offers, every
# build type, Debian's own flags, and the test and benchmark switches in each
# combination; then, in one more Unix Makefiles build, each target alone from
# a clean tree.  Prints one line a build: what it was, the result, the seconds
# of the configure, build and test steps, and the tests passed.  A test that
# fails is run once more (the tests that drive Xvfb, tmux and DOSBox can time
# out on a loaded machine); the line says which passed only then.
#
#   build_matrix.sh [-p PARALLEL] [-j JOBS] [OUTDIR] [NAME...]
#
# PARALLEL builds at a time (default: the cores / 5), each building and
# testing with JOBS jobs (default: the cores / PARALLEL).  Each build is in
# OUTDIR/NAME (default /tmp/trimscope-matrix), its log in OUTDIR/NAME.log;
# NAMEs choose builds from the list below.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cores="$(nproc)"
parallel=$(( cores / 5 > 0 ? cores / 5 : 1 ))
jobs=""
while getopts "p:j:" flag; do
  case "$flag" in
    p) parallel="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
jobs="${jobs:-$(( cores / parallel > 0 ? cores / parallel : 1 ))}"
out="${1:-/tmp/trimscope-matrix}"
shift || true
mkdir -p "$out"

# NAME|GENERATOR|CMAKE ARGUMENTS (a build type of "-" leaves it unset)
builds=()
for generator in Ninja "Unix Makefiles"; do
  short="${generator// /-}"
  for type in - None Debug Release RelWithDebInfo MinSizeRel; do
    if [ "$type" = - ]; then
      builds+=("$short-no-type|$generator|")
    else
      builds+=("$short-$type|$generator|-DCMAKE_BUILD_TYPE=$type")
    fi
  done
done
builds+=("dpkg-buildflags|Unix Makefiles|-DCMAKE_BUILD_TYPE=None DPKG")
builds+=("tests-off-benchmarks-on|Ninja|-DTRIMSCOPE_TESTS=OFF -DTRIMSCOPE_BENCHMARKS=ON")
builds+=("tests-on-benchmarks-off|Ninja|-DTRIMSCOPE_TESTS=ON -DTRIMSCOPE_BENCHMARKS=OFF")
builds+=("tests-off-benchmarks-off|Unix Makefiles|-DTRIMSCOPE_TESTS=OFF -DTRIMSCOPE_BENCHMARKS=OFF")
builds+=("each-target-alone|Unix Makefiles|-DCMAKE_BUILD_TYPE=Release EACH")

# One build: configure, build, test; its line of the table.
one_build() {
  local name="$1" generator="$2" arguments="$3"
  local dir="$out/$name" log="$out/$name.log"
  local -a args=() env=()
  local argument each=""
  for argument in $arguments; do
    if [ "$argument" = EACH ]; then
      each=yes
    elif [ "$argument" = DPKG ]; then
      # Debian's flags as dh passes them to a package build (-O2, -g, hardening).
      env=("CXXFLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
           "LDFLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)")
    else
      args+=("$argument")
    fi
  done
  rm -rf "$dir"
  local start=$SECONDS configured built tested result=ok passed="-"
  if ! env "${env[@]}" cmake -S "$root" -B "$dir" -G "$generator" "${args[@]}" >"$log" 2>&1; then
    result="configure failed"
  fi
  configured=$((SECONDS - start))
  if [ -n "$each" ] && [ "$result" = ok ]; then
    # Every target that `make help` names, each from a clean tree.
    local target failed=() count=0
    for target in $(make -C "$dir" help | sed -n 's/^\.\.\. \([A-Za-z0-9_]*\).*/\1/p' |
                    grep -vxE 'all|clean|depend|edit_cache|rebuild_cache|install|install/.*|list_install_components|test'); do
      count=$((count + 1))
      make -C "$dir" clean >>"$log" 2>&1
      echo "== $target alone" >>"$log"
      cmake --build "$dir" -j "$jobs" --target "$target" >>"$log" 2>&1 || failed+=("$target")
    done
    built=$((SECONDS - start - configured))
    [ ${#failed[@]} -eq 0 ] || result="build failed"
    printf '%-26s | %-16s | %4ss | %4ss | %4ss | %s\n' "$name" "$result" "$configured" "$built" \
      - "$count targets built alone${failed:+, failed: ${failed[*]}}"
    return
  fi
  if [ "$result" = ok ] && ! cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
    result="build failed"
  fi
  built=$((SECONDS - start - configured))
  if [ "$result" = ok ]; then
    if [ -f "$dir/CTestTestfile.cmake" ]; then
      if ! ctest --test-dir "$dir" -j "$jobs" --output-on-failure >>"$log" 2>&1; then
        local first
        first="$(grep -o '[0-9]*% tests passed, [0-9]* tests failed out of [0-9]*' "$log" | tail -1)"
        local flaky
        flaky="$(sed -n '/The following tests FAILED/,/Errors while/p' "$log" | sed -n 's/^\t[0-9]* - \([^ ]*\).*/\1/p' | tr '\n' ' ')"
        if ctest --test-dir "$dir" --rerun-failed --output-on-failure >>"$log" 2>&1; then
          passed="$first; passed when run again: $flaky"
        else
          result="tests failed"
          passed="$first; failed again: $flaky"
        fi
      else
        passed="$(grep -o '[0-9]*% tests passed, [0-9]* tests failed out of [0-9]*' "$log" | tail -1)"
      fi
    else
      passed="no tests configured"
    fi
  fi
  tested=$((SECONDS - start - configured - built))
  printf '%-26s | %-16s | %4ss | %4ss | %4ss | %s\n' \
    "$name" "$result" "$configured" "$built" "$tested" "$passed"
}

printf '%-26s | %-16s | %5s | %5s | %5s | %s\n' build result conf build test tests
running=0
for entry in "${builds[@]}"; do
  IFS='|' read -r name generator arguments <<<"$entry"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  one_build "$name" "$generator" "$arguments" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
