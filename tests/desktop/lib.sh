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

# start_fixture [--report-only] NAME X,Y COMMAND...: starts a fixture application (COMMAND,
# given --report and --position X,Y) and sets NAME_pid and fixture_pid; waits up to 20 s for
# its geometry report in $work/NAME.json and, unless --report-only, for its first paragraph
# on the accessibility bus. A failed wait fails the check and returns 1.
start_fixture() {
    local tree=1
    if [ "$1" = --report-only ]; then
        tree=0
        shift
    fi
    local name="$1" position="$2" report="$work/$1.json" since pid
    shift 2
    since="$(seconds)"
    "$@" --report "$report" --position "$position" >"$work/$name.log" 2>&1 &
    pid=$!
    started+=("$pid")
    fixture_pid=$pid
    eval "${name}_pid=$pid"
    if ! wait_until 20 test -s "$report"; then
        fail "$name: no geometry report within 20 s" "$(cat "$work/$name.log")"
        return 1
    fi
    [ "$tree" -eq 1 ] || return 0
    if ! wait_until 20 "$probe" --find "$(jq -r '.paragraphs[0].text' "$report")" --pid "$pid"; then
        fail "$name: accessible tree not published within 20 s" "$("$probe" --list)"
        return 1
    fi
    echo "     $name ready after $(elapsed "$since") s"
}
# stop_fixture: ends the fixture application started last (fixture_pid).
stop_fixture() { kill "$fixture_pid" 2>/dev/null; wait "$fixture_pid" 2>/dev/null; }

# expect NAME OUTPUT JQ_FILTER [ARGS...]: the (JSON) output satisfies the jq filter. A tier
# that defines is_pending NAME lists checks known not to pass yet: such a check that fails
# is counted in `pending` and shown as TODO, and one that passes says to take it off the list.
pending=0
expect() {
    local name="$1" out="$2" listed=0
    shift 2
    if declare -F is_pending >/dev/null && is_pending "$name"; then listed=1; fi
    if jq -e "$@" <<<"$out" >/dev/null 2>&1; then
        if [ "$listed" -eq 1 ]; then
            pass "$name (pending check passes: take it off the pending list)"
        else
            pass "$name"
        fi
    elif [ "$listed" -eq 1 ]; then
        pending=$((pending + 1))
        echo "TODO $name: $(head -c 200 <<<"$out")"
    else
        fail "$name" "$out"
    fi
}

# is_ordered_subsequence SEEN_FILE WORDS...: every line of SEEN_FILE is one of WORDS, in
# their order, none twice (a busy desktop may skip a word between two looks). The match is
# by prefix: a line matches the first word still ahead that starts with it, since a word
# read back through the accessibility bus may be cut short (its length and its text are two
# requests, and the word can change between them).
is_ordered_subsequence() {
    local seen="$1"
    shift
    awk -v words="$*" 'BEGIN { n = split(words, w, " "); i = 1 }
        { while (i <= n && index(w[i], $0) != 1) i++; if (i > n) { bad = 1; exit } i++ }
        END { exit bad }' "$seen"
}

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

# long_notes FILE: 4,000 one-line entries (about 260,000 characters), every second one with
# characters outside the BMP in it; "Entry 1. The tide" opens it.
long_notes() {
    awk 'BEGIN { for (p = 1; p <= 4000; p++) {
        if (p % 2 == 0) printf "Entry %d. \xF0\x9F\x98\x80 The buoy \xF0\x9F\x8E\x89 rang twice at dusk.\n\n", p
        else printf "Entry %d. The tide came in at %d past the hour and the wind held from the west.\n\n", p, p % 60 } }' >"$1"
}
