#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Paced stickmon in the window (which never sounds) under a private X server:
# the threads it runs, its peak resident set (VmHWM) and the CPU it used
# (user + system of all its threads, from /proc/PID/stat) after SECONDS, with
# the machine's default audio driver and with SDL's dummy one, for each build
# given, one after the other in one run.
#
#   bench/window_audio_footprint.sh [SECONDS] BUILD...
#
# BUILD (default ./build) holds apps/stickmon.  SECONDS defaults to 5.  The
# threads are counted and named from /proc/PID/task; SDL's audio device's
# thread is named SDLAudioP and its number.  Exits 77 when Xvfb is missing.
set -eu

seconds=5
case "${1:-}" in
  '' | *[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
[ $# -gt 0 ] || set -- build
command -v Xvfb >/dev/null || { echo "window_audio_footprint: Xvfb is not installed" >&2; exit 77; }

. "$(dirname "$0")/private_display.sh"

tick=$(getconf CLK_TCK)
printf '%-40s %-8s %7s %9s %7s  %s\n' build audio threads VmHWM_kB CPU_ms "audio threads"
for build in "$@"; do
  exe=$build/apps/stickmon
  [ -x "$exe" ] || { echo "window_audio_footprint: no $exe" >&2; exit 1; }
  for driver in default dummy; do
    if [ "$driver" = dummy ]; then
      SDL_AUDIODRIVER=dummy "$exe" --display window --joystick mouse 2>"$work/stderr" &
    else
      env -u SDL_AUDIODRIVER "$exe" --display window --joystick mouse 2>"$work/stderr" &
    fi
    ours=$!
    sleep "$seconds"
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$ours/status")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$ours/status")
    # Fields 14 and 15 after the command name, which may hold spaces.
    cpu=$(sed 's/.*) //' "/proc/$ours/stat" | awk -v tick="$tick" '{ print ($12 + $13) * 1000 / tick }')
    audio=$(cat /proc/"$ours"/task/*/comm | grep -i -E 'audio|alsa|pulse' | sort | tr '\n' ' ')
    kill "$ours"
    wait "$ours" 2>/dev/null || true
    ours=
    printf '%-40s %-8s %7s %9s %7s  %s\n' "$build" "$driver" "$threads" "$peak" "$cpu" \
      "${audio:-none}"
  done
done
