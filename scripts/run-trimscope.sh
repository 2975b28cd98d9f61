#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up this machine, builds the release preset into build-release/, and runs
# trimscope: in a window where a display exists, else in the terminal.  Options
# go to trimscope (see --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET=release BUILD_DIR="$root/build-release" "$root/scripts/setup.sh"
exec "$root/build-release/apps/trimscope" "$@"
