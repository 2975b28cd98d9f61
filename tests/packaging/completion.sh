#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The bash completion of both programs, as bash runs it for a command line
# being typed: options, the fixed values of those that take words (the same
# values the program accepts), file names where a file goes, nothing where a
# number goes.
#
#   completion.sh COMPLETION_DIR PROGRAMS_DIR
set -uo pipefail
completions="$1"
programs="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/run-script.txt"
faults=0

# The words offered for the command line ($1 = program, the rest its words; the
# last one is being typed), as COMP_WORDS holds them (bash splits at "=").
offered() {
  local program="$1"
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  "_${program}_options"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
  local what="$1" got="$2" wanted="$3"
  if [ "$got" != "$wanted" ]; then
    echo "$what: offered '$got', wanted '$wanted'"
    faults=$((faults + 1))
  fi
}

for program in trimscope stickmon; do
  # shellcheck source=/dev/null
  source "$completions/$program" || { echo "$completions/$program does not load"; exit 1; }
  exe="$programs/$program"
  expect "$program --mach" "$(offered "$program" --mach)" "--machine "
  expect "$program --st" "$(offered "$program" --st)" "--start-attribute --start-mode --stick-b "
  expect "$program --display " "$(offered "$program" --display "")" "auto none terminal window "
  expect "$program --display=w" "$(offered "$program" --display = w)" "window "
  expect "$program --stick-b a" "$(offered "$program" --stick-b a)" "absent "
  expect "$program --joystick " "$(offered "$program" --joystick "")" "auto mouse none "
  expect "$program --timeout " "$(offered "$program" --timeout "")" ""
  expect "$program --script run-" \
    "$(cd "$scratch" && offered "$program" --mute --script run-)" "run-script.txt "
  # Every option --help lists is offered, every value offered is one the
  # program takes, and a value it refuses is found so.
  if ! grep -q -- "--display:" <<<"$("$exe" --display bogus --timeout x 2>&1)"; then
    echo "$program: a refused value is not found by this test"
    faults=$((faults + 1))
  fi
  all="$(offered "$program" "")"
  for option in $("$exe" --help | grep -oE '^  (-h,)?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
    case " $all " in *" $option "*) ;; *) echo "$program: $option not offered"; faults=$((faults + 1)) ;; esac
  done
  for option in --machine --display --joystick --stick-b; do
    for value in $(offered "$program" "$option" ""); do
      # A bad --timeout stops the run before anything runs; a refused value
      # would be named first.
      if grep -q -- "$option:" <<<"$("$exe" "$option" "$value" --timeout x 2>&1)"; then
        echo "$program: $option $value offered but refused"
        faults=$((faults + 1))
      fi
    done
  done
  machines="$(offered "$program" --machine "")"
  [ "$(echo "$machines" | wc -w)" -ge 10 ] || { echo "$program: machines offered: $machines"; faults=$((faults + 1)); }
done
[ "$faults" -eq 0 ]
