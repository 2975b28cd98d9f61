#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Every dump, screenshot and tone log of a fixed set of scripted runs, as
# SHA-256 sums: both programs on several machine models, in text and graphics
# modes, with the moving XOR marker and tones.  Outputs must not change when
# only the speed of the emulation does.
#
#   output_hashes.sh APPS_DIR                 print the sums of that build's runs
#   output_hashes.sh --check APPS_DIR         compare them with expected.sha256
#   output_hashes.sh --compare BEFORE AFTER   run two builds side by side, compare
#
# APPS_DIR holds the trimscope and stickmon executables (a build's apps/).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../data/identity

runs() {
  apps=$(cd "$1" && pwd)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for run in trimscope:vga trimscope:cga trimscope:ega trimscope:ega-mono trimscope:mcga \
             trimscope:olivetti-cga trimscope:mda \
             stickmon:vga stickmon:cga stickmon:ega-mono stickmon:hercules stickmon:mda; do
    program=${run%%:*}
    machine=${run#*:}
    folder=$work/$program-$machine
    mkdir -p "$folder"
    status=0
    (cd "$folder" && "$apps/$program" --machine "$machine" --script "$scripts/$program.txt" \
      --dump end.json --screenshot end.png --tone-log tones.txt >stdout.txt 2>stderr.txt) ||
      status=$?
    echo "$status" >"$folder/status.txt"
  done
  (cd "$work" && find . -type f | LC_ALL=C sort | xargs sha256sum)
}

case ${1:-} in
  --check)
    [ $# -eq 2 ] || { echo "usage: $0 --check APPS_DIR" >&2; exit 64; }
    runs "$2" | diff -u "$here/expected.sha256" - ||
      { echo "outputs differ from expected.sha256 (lines - expected, + this build)" >&2; exit 1; }
    ;;
  --compare)
    [ $# -eq 3 ] || { echo "usage: $0 --compare BEFORE_APPS AFTER_APPS" >&2; exit 64; }
    before=$(mktemp)
    runs "$2" >"$before"
    count=$(wc -l <"$before")
    runs "$3" | diff -u "$before" - ||
      { rm -f "$before"; echo "outputs differ (lines - $2, + $3)" >&2; exit 1; }
    rm -f "$before"
    echo "all $count outputs identical"
    ;;
  -*|'')
    echo "usage: $0 [--check|--compare] APPS_DIR..." >&2
    exit 64
    ;;
  *)
    runs "$1"
    ;;
esac
