#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Measures the web pages beside the window front end (bench/page_cpu_bench.mjs):
# sizes, time to the first frame, idle CPU.  Builds and installs what it
# needs as scripts/test-web.sh does, without running the tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/test-web.sh" --prepare-only
web="${WEB_BUILD_DIR:-$root/build-web}"
cp "$root/bench/page_cpu_bench.mjs" "$web/npm/"
cd "$web/npm"
PROJECT_ROOT="$root" WEB_BUILD="$web" NATIVE_BUILD="${BUILD_DIR:-$root/build}" node page_cpu_bench.mjs
