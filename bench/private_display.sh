# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the benchmarks that run programs in a window: a scratch folder
# ($work) and an X server of their own ($DISPLAY).  The processes a script
# keeps in $ours and $theirs are stopped, then the server, when it ends.
work=$(mktemp -d)
xvfb=
ours=
theirs=
cleanup() {
  for pid in $ours $theirs $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The X server names its display once it takes clients.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
xvfb=$!
read -r number <"$work/displayfd"
export DISPLAY=":$number"
