#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages from this tree as a packager would
# (dpkg-buildpackage -us -uc -b, in a copy of the tree), runs lintian on them
# (any error fails), unpacks them into a scratch folder (dpkg -x) and runs
# both programs from there: a scripted run each, the SDL module found in the
# unpacked tree, the manual pages, completion, desktop entries, DOS
# executables and web pages where the packages put them.
#
#   package.sh [OUTDIR]     build in OUTDIR (default /tmp/trimscope-package),
#                           with $JOBS jobs (default: the cores)
#   package.sh --check DEB...   only unpack and check packages already built
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

fail() { echo "package.sh: $*" >&2; exit 1; }

if [ "${1:-}" = "--check" ]; then
  shift
  debs=("$@")
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
else
  out="${1:-/tmp/trimscope-package}"
  rm -rf "$out"
  version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
  source="$out/trimscope-$version"
  mkdir -p "$source"
  # The tree as git has it (committed or not), without builds.
  (cd "$root" && git ls-files -co --exclude-standard -z |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$source"
  echo "== dpkg-buildpackage -us -uc -b in $source"
  start=$SECONDS
  if ! (cd "$source" && dpkg-buildpackage -us -uc -b -j"${JOBS:-$(nproc)}") >"$out/build.log" 2>&1; then
    tail -50 "$out/build.log"
    fail "dpkg-buildpackage failed (log: $out/build.log)"
  fi
  echo "built in $((SECONDS - start)) s"
  grep -E "^dh_auto_test: skipping|tests passed|tests failed out of" "$out/build.log" || true
  echo "== lintian"
  changes=("$out"/trimscope_*.changes)
  lintian --info --display-info "${changes[0]}" >"$out/lintian.txt" 2>&1 || true
  cat "$out/lintian.txt"
  if grep -q "^E: " "$out/lintian.txt"; then fail "lintian reports errors"; fi
  debs=("$out"/*.deb)
fi

unpacked="$out/unpacked"
rm -rf "$unpacked"
mkdir -p "$unpacked"
for deb in "${debs[@]}"; do
  case "$deb" in *dbgsym*) continue ;; esac
  dpkg -x "$deb" "$unpacked"
done
usr="$unpacked/usr"
scratch="$out/runs"
mkdir -p "$scratch"

faults=0
check() { if ! eval "$2"; then echo "FAULT: $1"; faults=$((faults + 1)); fi; }

for program in trimscope stickmon; do
  exe="$usr/bin/$program"
  check "$program installed" "[ -x '$exe' ]"
  check "$program --version" "'$exe' --version | grep -q '^$program [0-9]'"
  # A scripted run: a key, a stick move, the screen dumped and shot.
  printf 'at 100 stick a 20%% 80%%\nat 300 key space\nat 500 dump %s\n' \
    "$scratch/$program-mid.json" >"$scratch/$program.txt"
  set +e
  "$exe" --script "$scratch/$program.txt" --timeout 2000 --dump "$scratch/$program.json" \
    --screenshot "$scratch/$program.png" >"$scratch/$program.out" 2>&1
  status=$?
  set -e
  check "$program's scripted run ended by its time-out (124), not $status: $(cat "$scratch/$program.out")" \
    "[ $status -eq 124 ]"
  check "$program wrote its dumps and screenshot" \
    "[ -s '$scratch/$program.json' ] && [ -s '$scratch/$program-mid.json' ] && [ -s '$scratch/$program.png' ]"
  # The SDL module: counting the host's joysticks loads it, from the unpacked tree.
  set +e
  trace="$(LD_DEBUG=files "$exe" --joystick 200 --display none 2>&1)"
  status=$?
  set -e
  check "$program counted the host's joysticks (64, 'no host joystick 200'), gave $status" \
    "[ $status -eq 64 ] && grep -q 'no host joystick 200' <<<\"\$trace\""
  check "$program loaded the SDL module of the unpacked tree" \
    "grep -qE 'file=$usr/lib/[^ ]*/trimscope/[^ ]*sdl[^ ]*\\.so' <<<\"\$trace\""
  check "$program(1) installed" "[ -s '$usr/share/man/man1/$program.1.gz' ]"
  check "$program(1) formats without warnings" \
    "[ -z \"\$(zcat '$usr/share/man/man1/$program.1.gz' | groff -man -ww -z 2>&1)\" ]"
  check "$program's bash completion" "grep -q 'complete -F .* $program\$' '$usr/share/bash-completion/completions/$program'"
  check "$program's desktop entry starts the window" \
    "grep -qx 'Exec=$program --display window' '$usr/share/applications/$program.desktop'"
  if command -v desktop-file-validate >/dev/null; then
    check "$program.desktop valid" "desktop-file-validate '$usr/share/applications/$program.desktop'"
  fi
  check "$program's web page" "grep -q '<html' '$usr/share/trimscope/web/$program.html'"
done
check "the icon" "grep -q '<svg' '$usr/share/icons/hicolor/scalable/apps/trimscope.svg'"
if [ "$(dpkg --print-architecture)" = amd64 ] || [ "$(dpkg --print-architecture)" = i386 ]; then
  check "the DOS executables" \
    "[ -s '$usr/share/trimscope/dos/TRIMSCOP.COM' ] && [ -s '$usr/share/trimscope/dos/STICKMON.COM' ]"
fi
check "machine-readable copyright" \
  "head -1 '$usr/share/doc/trimscope/copyright' | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'"

if [ "$faults" -gt 0 ]; then fail "$faults faults in the unpacked packages"; fi
echo "the unpacked packages: both programs run, everything in its place"
