# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by every desktop tier (sourced, never run): the build paths, a scratch folder, the
# processes a tier starts and their clean-up, one wait helper, the pass/fail counter and the
# check that the tools a tier needs were built. A tier starts with
#
#     source "$(dirname "$0")/lib.sh"
#     desktop_tier NAME "$@"          # NAME heads the summary line; $1 is the build folder
#     require_tools "$probe" ...
#
# and ends with `finish`, which prints "NAME: P passed, F failed" and exits non-zero on any
# failure. Whatever a tier starts goes into `started`; clean-up resumes stopped processes
# first (a test may SIGSTOP an application), then ends and reaps them all.

desktop_tier() {
    tier="$1"
    here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
    build="$(realpath "${2:-$here/../../build/default}")"
    work="$(mktemp -d -t "skerra-$tier.XXXXXX")"
    passed=0
    failed=0
    started=()
    cleanup_hooks=()
    trap desktop_cleanup EXIT
    [ -n "${DISPLAY:-}" ] ||
        { echo "$tier: no DISPLAY; run it through tests/desktop/session.sh"; exit 2; }
}

# on_cleanup COMMAND: run COMMAND (a function name) before the started processes are ended.
on_cleanup() { cleanup_hooks+=("$1"); }

desktop_cleanup() {
    local hook pid
    for hook in "${cleanup_hooks[@]}"; do "$hook" || true; done
    for pid in "${started[@]}"; do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}

# require_tools PATH...: every path is an executable, or the tier fails at once.
require_tools() {
    local tool
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "$tier: $tool not built"; failed=$((failed + 1)); finish; }
    done
}

pass() { passed=$((passed + 1)); echo "ok   $1"; }

# fail NAME [DETAILS]: counts a failure and shows up to 3,000 characters of DETAILS; a tier
# may define fail_details to add its own lines (a log tail).
fail() {
    failed=$((failed + 1))
    echo "FAIL $1"
    [ -z "${2:-}" ] || printf '%s\n' "$2" | head -c 3000 | sed 's/^/     /'
    if declare -F fail_details >/dev/null; then fail_details; fi
    echo
}

finish() {
    echo "$tier: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails once
# SECONDS (fractions allowed) have passed.
wait_until() {
    local deadline
    deadline=$(awk -v s="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.2f", now + s }')
    shift
    until "$@" >/dev/null 2>&1; do
        awk -v d="$deadline" -v now="$(date +%s.%N)" 'BEGIN { exit !(now < d) }' || return 1
        sleep 0.1
    done
}

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.1f", b - a }'; }

# centre RECT: "X,Y" of the middle of a [[x, y], [w, h]] rectangle; start RECT: a point just
# inside its left edge, half-way down (the first characters of a line of text).
centre() { jq -r '"\(.[0][0] + .[1][0] / 2 | floor),\(.[0][1] + .[1][1] / 2 | floor)"' <<<"$1"; }
start() { jq -r '"\(.[0][0] + 4 | floor),\(.[0][1] + .[1][1] / 2 | floor)"' <<<"$1"; }

# libreoffice_profile DIR: a LibreOffice profile of its own in DIR, without the tip of the
# day, whose dialog comes up a few seconds after the first start and takes the document out
# of the accessible tree's showing parts.
libreoffice_profile() {
    mkdir -p "$1/user"
    cat >"$1/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
XCU
}
