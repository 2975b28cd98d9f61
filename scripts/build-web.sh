#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web pages, build-web/trimscope.html and build-web/stickmon.html
# (or into $WEB_BUILD_DIR): each program on the emulated PC as one
# self-contained file.  Installs what is missing first: the native build's
# packages and the emscripten of scripts/web-packages.txt.  The native build
# (build/, or $BUILD_DIR) makes the font tool that the web build runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

"$root/scripts/install-packages.sh" "$root/scripts/web-packages.txt"

native="${BUILD_DIR:-$root/build}"
web="${WEB_BUILD_DIR:-$root/build-web}"
# Emscripten's tools load Debian's acorn, which a node not from Debian does
# not look for where Debian puts it.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
echo "== configuring $web"
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DTRIMSCOPE_FONT_TOOL="$native/tools/vgabios2font/vgabios2font" >/dev/null
echo "== building the web pages"
cmake --build "$web"
