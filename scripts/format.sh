#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Formats every C++ source of the repository with its .clang-format.
# With --check it changes nothing and fails, showing each difference, when a
# file is not formatted; CI runs it that way (the ctest source_format).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
clang_format="${CLANG_FORMAT:-clang-format-14}"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r file; do [ -f "$file" ] && echo "$file"; done)
else
  mapfile -t files < <(find . -path './build*' -prune -o -path './.*' -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print)
fi

case "${1:-}" in
  --check) exec "$clang_format" --style=file --dry-run --Werror "${files[@]}" ;;
  "") exec "$clang_format" --style=file -i "${files[@]}" ;;
  *) echo "format.sh: unknown option '$1' (only --check)" >&2; exit 2 ;;
esac
