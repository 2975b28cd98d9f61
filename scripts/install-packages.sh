#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages of the lists given (one package a line, `#`
# comments) that are not installed yet.  "PACKAGE command=NAME" counts as
# installed where the command NAME exists, whichever package brought it (npm
# comes with some nodejs builds that conflict with Debian's npm).
#
#   install-packages.sh LIST...
set -euo pipefail
missing=()
while read -r package condition _; do
  [ -n "$package" ] && [ "${package:0:1}" != "#" ] || continue
  if [ "${condition%%=*}" = "command" ] && command -v "${condition#command=}" >/dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < <(cat "$@")

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "== installing from Debian: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
fi
