#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture-latency benchmark, run inside tests/desktop/session.sh: for each application kind
# (the GTK and Qt fixtures, Chromium on the reading page) the warm median and 95th percentile
# of a paragraph capture through the AT-SPI backend and the whole pipeline, side by side with
# the raw libatspi floor measured in the same run (skerra-capture-latency alternates the two),
# and the first capture of a freshly started application. Prints figures; checks nothing.
# Usage: tests/desktop/latency.sh [BUILD_DIR] [RUNS]    (defaults: build/default, 50)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier latency "${1:-}"
runs="${2:-50}"
harness="$build/tests/desktop/skerra-capture-latency"
probe="$build/tests/desktop/skerra-atspi-probe"
apps="$build/tests/desktop/apps"
require_tools "$harness" "$probe"
# registered PID: the process has an application on the accessibility bus (asks only for
# the applications' names, so its tree stays unread).
registered() { "$probe" --list | jq -e --argjson p "$1" '.applications | any(.processID == $p)'; }

row() { # KIND OUTPUT_OF_WARM_RUN FIRST_MS
    jq -r --arg k "$1" --arg first "$3" '
        def r: . * 100 | round / 100;
        "\($k)\t\(.floor.medianMs | r)\t\(.floor.p95Ms | r)\t\(.capture.medianMs | r)\t\(.capture.p95Ms | r)\t\(.ratio | r)\t\($first)\t\(.method // .error)"' <<<"$2" 2>/dev/null ||
        printf '%s\tfailed: %s\n' "$1" "$2"
}

# fixture KIND BINARY: a fresh fixture application; its first capture, then the warm runs.
fixture() {
    local kind="$1" report="$work/$1.json" pid point first warm
    "$2" --report "$report" --position 0,0 >"$work/$kind.log" 2>&1 &
    pid=$!
    started+=("$pid")
    wait_until 20 test -s "$report" && wait_until 20 registered "$pid" || { echo "$kind: did not start"; return; }
    point="$(start "$(jq -c '.paragraphs[0].firstLine' "$report")")"
    first="$("$harness" --at "$point" --runs 0 | jq -r '.firstMs * 100 | round / 100')"
    warm="$("$harness" --at "$point" --runs "$runs")"
    row "$kind" "$warm" "$first"
    kill "$pid"
    wait "$pid" 2>/dev/null
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $runs warm runs each"
printf 'kind\tfloor median\tfloor p95\tcapture median\tcapture p95\tratio\tfirst capture\tmethod\n'
fixture gtk "$apps/skerra-gtk-fixture"
fixture qt "$apps/skerra-qt-fixture"

# browser NAME: starts Chromium on the reading page; its pid goes to $work/NAME.pid.
browser() {
    "$here/chromium.sh" --pid-file "$work/$1.pid" article.html >"$work/$1.log" 2>&1 &
    started+=("$!")
    eval "${1}_wrapper=$!"
    wait_until 40 test -s "$work/$1.pid" && wait_until 40 registered "$(cat "$work/$1.pid")"
}
# The page's geometry comes from a first browser, whose tree the probe reads; the first
# capture is then made in a second one, laid out the same way, whose tree nobody has read.
paragraph="Skerra reads the paragraph under the pointer and flashes it word by word."
point=""
if browser layout && wait_until 40 "$probe" --find "$paragraph" --pid "$(cat "$work/layout.pid")"; then
    point="$(jq -r '"\(.bounds[0][0] + 4),\(.bounds[0][1] + 9)"' <<<"$("$probe" --find "$paragraph")")"
fi
kill "${layout_wrapper:-0}" 2>/dev/null
wait "${layout_wrapper:-0}" 2>/dev/null
if [ -n "$point" ] && browser chromium; then
    sleep 2 # the page loads; its accessible tree is built on the first request
    first="$("$harness" --at "$point" --runs 0 | jq -r '.firstMs * 100 | round / 100')"
    row chromium "$("$harness" --at "$point" --runs "$runs")" "$first"
else
    echo "chromium: did not start"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
