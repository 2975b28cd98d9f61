#!/usr/bin/env bash
# Sets up this machine, builds, and runs trimscope: in a window where a display
# exists, else in the terminal.  Options go to trimscope (see --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# Joystick B rests in the middle unless a second host stick drives it, so that
# a single stick (or the mouse) is read without waiting out B's lines.
exec "$root/build/apps/trimscope" --centred-b "$@"
