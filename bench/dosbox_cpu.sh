#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Paced stickmon in the window beside the same program as a DOS executable in
# DOSBox, both at once under one private X server, both silent: the host CPU
# each process uses per wall second while it monitors an idle stick, and the
# ratio of the two.
#
#   bench/dosbox_cpu.sh [BUILD [SECONDS]]
#
# BUILD (default ./build) holds apps/stickmon and dos/STICKMON.COM; SECONDS
# (default 20) is the measured stretch, after a warm-up of 3 s.  CPU is user
# + system time from /proc/PID/stat (all threads of the process), in clock
# ticks: the figure's resolution is one tick over SECONDS.  DOSBox runs at
# its default cycles with joysticktype=2axis and nosound=true; stickmon with
# --mute.  Exits 77 when dosbox, Xvfb or xdotool is missing.
set -eu

build=${1:-build}
seconds=${2:-20}
warmup=3
exe=$build/apps/stickmon
com=$build/dos/STICKMON.COM
for tool in dosbox Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "dosbox_cpu: $tool is not installed" >&2; exit 77; }
done
[ -x "$exe" ] || { echo "dosbox_cpu: no $exe" >&2; exit 1; }
[ -f "$com" ] || { echo "dosbox_cpu: no $com (the DOS build)" >&2; exit 1; }

. "$(dirname "$0")/private_display.sh"

mkdir "$work/c"
cp "$com" "$work/c/STICKMON.COM"
cat >"$work/dosbox.conf" <<EOF
[joystick]
joysticktype=2axis
[mixer]
nosound=true
[autoexec]
mount c $work/c
c:
STICKMON.COM
EOF

# DOSBox now and then fails to open a fresh display: started again.
for attempt in 1 2 3 4; do
  SDL_VIDEODRIVER=x11 dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 &
  theirs=$!
  found=
  for _ in $(seq 100); do
    if ! kill -0 "$theirs" 2>/dev/null; then break; fi
    if xdotool search --class dosbox >/dev/null 2>&1; then found=1; break; fi
    sleep 0.1
  done
  [ -n "$found" ] && break
  kill "$theirs" 2>/dev/null || true
  wait "$theirs" 2>/dev/null || true
  theirs=
  sleep "0.$((attempt * 3))"
done
if [ -z "$theirs" ]; then
  echo "dosbox_cpu: DOSBox did not start:" >&2
  cat "$work/dosbox.log" >&2
  exit 1
fi

SDL_VIDEODRIVER=x11 "$exe" --display window --mute >"$work/stickmon.log" 2>&1 &
ours=$!

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
sleep "$warmup"
for pid in $ours $theirs; do
  kill -0 "$pid" 2>/dev/null || { echo "dosbox_cpu: process $pid ended early" >&2; cat "$work"/*.log >&2; exit 1; }
done
# DOSBox's title names the program it runs: it must be stickmon's.
title=$(for w in $(xdotool search --class dosbox); do xdotool getwindowname "$w"; done)
case $title in
  *STICKMON*) ;;
  *) echo "dosbox_cpu: DOSBox is not running STICKMON.COM (title: $title)" >&2; exit 1 ;;
esac
ours0=$(ticks "$ours")
theirs0=$(ticks "$theirs")
start=$(date +%s.%N)
sleep "$seconds"
ours1=$(ticks "$ours")
theirs1=$(ticks "$theirs")
end=$(date +%s.%N)

awk -v hz="$(getconf CLK_TCK)" -v wall="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" \
    -v o=$((ours1 - ours0)) -v t=$((theirs1 - theirs0)) 'BEGIN {
  op = 100 * o / hz / wall; tp = 100 * t / hz / wall
  printf "wall_s %.2f\n", wall
  printf "stickmon_window_cpu_percent %.2f (%d ticks)\n", op, o
  printf "dosbox_cpu_percent %.2f (%d ticks)\n", tp, t
  if (o > 0) printf "dosbox_to_stickmon_ratio %.1f\n", tp / op
  else print "dosbox_to_stickmon_ratio: stickmon used no whole tick; measure longer"
}'
