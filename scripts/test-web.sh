#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web pages and tests them in headless Chromium against the
# native executables.  puppeteer-core (tests/web/package.json) comes from
# npm into build-web/npm; it drives Debian's chromium and downloads no
# browser.  With --prepare-only it stops before the tests (scripts/bench-web.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-packages.sh" "$root/scripts/test-packages.txt"
"$root/scripts/build-web.sh"
web="${WEB_BUILD_DIR:-$root/build-web}"
npm_dir="$web/npm"
mkdir -p "$npm_dir"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$npm_dir/"
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ] ||
   ! cmp -s "$root/tests/web/package-lock.json" "$npm_dir/node_modules/.package-lock.json.installed"; then
  echo "== installing puppeteer-core from npm"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
  cp "$root/tests/web/package-lock.json" "$npm_dir/node_modules/.package-lock.json.installed"
fi
[ "${1:-}" = "--prepare-only" ] && exit 0
# The tests run beside the modules they import.
cp "$root"/tests/web/*.test.mjs "$npm_dir/"
echo "== web page tests"
cd "$npm_dir"
PROJECT_ROOT="$root" WEB_BUILD="$web" NATIVE_BUILD="${BUILD_DIR:-$root/build}" node --test ./*.test.mjs
