#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (only what is
# missing) and builds it into build/ (or $BUILD_DIR) with the configure preset
# $PRESET (dev unless named; CMakePresets.json).  Extra arguments go to cmake's
# configure step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

missing=()
while read -r package; do
  [ -n "$package" ] || continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < "$root/scripts/packages.txt"

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" --preset "${PRESET:-dev}" "$@" >/dev/null
cmake --build "$build"
