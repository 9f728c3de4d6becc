#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Command-line checks of skerra-cli: real files, standard input, and refusal of bad input
# with exit status 2 and one line on standard error.
set -uo pipefail
cli="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
passed=0
failed=0

check() { # name, expected status, command...
    local name="$1" expected="$2"
    shift 2
    local out err status
    out="$(mktemp)"
    err="$(mktemp)"
    "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL $name: exit $status, expected $expected"
        sed 's/^/  stderr: /' "$err" | head -5
        failed=$((failed + 1))
    elif [ "$expected" -eq 2 ] && [ "$(wc -l <"$err")" -ne 1 ]; then
        echo "FAIL $name: expected one line on standard error, got:"
        sed 's/^/  /' "$err"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
    rm -f "$out" "$err"
}

for script in "$here"/cases/*.sh; do
    [ -e "$script" ] || continue
    # shellcheck source=/dev/null
    source "$script"
done

echo "cli: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
