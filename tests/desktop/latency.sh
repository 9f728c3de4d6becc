#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture-latency benchmark, run inside tests/desktop/session.sh: for each application kind
# (the GTK and Qt fixtures, Chromium on the reading page) the warm median and 95th percentile
# of a paragraph capture through the AT-SPI backend and the whole pipeline, side by side with
# the raw libatspi floor measured in the same run (skerra-capture-latency alternates the two),
# the first capture of a freshly started application beside the floor's first read in another
# fresh instance of it, and the D-Bus messages one warm capture and one floor read send, and
# those a process's first capture and the floor's first read send (counted with strace).
# Then the delay a user feels: the running `skerra` in hold mode, the shortcut pressed PRESSES
# times in a row over a paragraph of Mousepad, the Qt fixture and Chromium, from the key going
# down to the reader showing the first word (or a notice). Before the presses, large
# documents generated here (latency/large-documents.sh): the end of a 20,000-line file in
# FeatherPad (Qt 5) and Mousepad (GTK 3), a paragraph near the end of a page of more than
# 1 MB of HTML in Chromium and Firefox, page 250 of a 300-page PDF in Evince and a paragraph
# near the end of a 200-page document in Writer: the warm capture's median and 95th
# percentile and its requests beside the floor's (where the application answers the floor's
# offset at a point). Prints figures; checks nothing.
# Usage: tests/desktop/latency.sh [BUILD_DIR] [RUNS] [PRESSES]   (defaults: build/default, 50, 30)
#   SKERRA_LATENCY_PARTS: the parts to run, of "small,presses,large" (default: all three).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier latency "${1:-}"
source "$(dirname "$0")/skerra-lib.sh"
runs="${2:-50}"
presses="${3:-30}"
harness="$build/tests/desktop/skerra-capture-latency"
apps="$build/tests/desktop/apps"
require_tools "$harness" "$probe" "$skerra"
# registered PID: the process has an application on the accessibility bus (asks only for
# the applications' names, so its tree stays unread).
registered() { "$probe" --list | jq -e --argjson p "$1" '.applications | any(.processID == $p)'; }

row() { # KIND OUTPUT_OF_WARM_RUN FIRST_MS FLOOR_FIRST_MS POINT
    jq -r --arg k "$1" --arg first "$3" --arg floorFirst "$4" \
        --arg requests "$(requests "$5" capture)" --arg floorRequests "$(requests "$5" floor)" \
        --arg firstRequests "$(first_requests "$5" capture)" \
        --arg floorFirstRequests "$(first_requests "$5" floor)" '
        def r: . * 100 | round / 100;
        "\($k)\t\(.floor.medianMs | r)\t\(.floor.p95Ms | r)\t\(.capture.medianMs | r)\t\(.capture.p95Ms | r)\t\(.ratio | r)\t\($first)\t\($floorFirst)\t\($requests)\t\($floorRequests)\t\($firstRequests)\t\($floorFirstRequests)\t\(.method // .error)"' <<<"$2" 2>/dev/null ||
        printf '%s\tfailed: %s\n' "$1" "$2"
}

# requests POINT capture|floor: the D-Bus messages one warm capture (or floor read) sends,
# direct connections to applications included: strace counts them over eleven runs and over
# one, after the same first capture.
requests() {
    command -v strace >/dev/null || { echo -; return; }
    local runs count=()
    for runs in 1 11; do
        strace -f -qq -c -e trace=sendmsg,sendto -o "$work/strace.txt" \
            "$harness" --at "$1" --runs "$runs" --only "$2" >/dev/null 2>&1
        count+=("$(awk '$NF == "sendmsg" || $NF == "sendto" { n += $4 } END { print n + 0 }' "$work/strace.txt")")
    done
    awk -v a="${count[0]}" -v b="${count[1]}" 'BEGIN { printf "%.1f", (b - a) / 10 }'
}

# sent ARGS...: the D-Bus messages one run of the harness with ARGS sends.
sent() {
    strace -f -qq -c -e trace=sendmsg,sendto -o "$work/strace.txt" "$harness" "$@" >/dev/null 2>&1
    awk '$NF == "sendmsg" || $NF == "sendto" { n += $4 } END { print n + 0 }' "$work/strace.txt"
}

# first_requests POINT capture|floor: the D-Bus messages a process's first capture (or the
# floor's first read) sends: a run that makes it less one that stops once libatspi is up.
first_requests() {
    command -v strace >/dev/null || { echo -; return; }
    local option=(--runs 0)
    [ "$2" = floor ] && option=(--first floor)
    echo $(($(sent --at "$1" "${option[@]}") - $(sent --at "$1" --first none)))
}

# first_read POINT capture|floor: the first capture, or the floor's first read, in ms.
first_read() {
    local option=()
    [ "$2" = floor ] && option=(--first floor)
    "$harness" --at "$1" --runs 0 "${option[@]}" | jq -r '.firstMs * 100 | round / 100'
}

# fixture KIND BINARY: the floor's first read in a fresh fixture application; then, in
# another fresh one, the first capture and the warm runs.
fixture() {
    local kind="$1" pid point first floor_first="" warm pass
    for pass in floor capture; do
        "$2" --report "$work/$kind-$pass.json" --position 0,0 >"$work/$kind-$pass.log" 2>&1 &
        pid=$!
        started+=("$pid")
        wait_until 20 test -s "$work/$kind-$pass.json" && wait_until 20 registered "$pid" ||
            { echo "$kind: did not start"; return; }
        point="$(start "$(jq -c '.paragraphs[0].firstLine' "$work/$kind-$pass.json")")"
        if [ "$pass" = floor ]; then
            floor_first="$(first_read "$point" floor)"
        else
            first="$(first_read "$point" capture)"
            warm="$("$harness" --at "$point" --runs "$runs")"
            row "$kind" "$warm" "$first" "$floor_first" "$point"
        fi
        kill "$pid"
        wait "$pid" 2>/dev/null
    done
}

parts=",${SKERRA_LATENCY_PARTS:-small,presses,large},"
header() {
    printf 'kind\tfloor median\tfloor p95\tcapture median\tcapture p95\tratio\tfirst capture\tfloor first\trequests\tfloor requests\tfirst requests\tfloor first requests\tmethod\n'
}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $runs warm runs each"
[[ "$parts" == *,small,* ]] && header
if [[ "$parts" == *,small,* ]]; then
fixture gtk "$apps/skerra-gtk-fixture"
fixture qt "$apps/skerra-qt-fixture"
fi

# browser NAME: starts Chromium on the reading page; its pid goes to $work/NAME.pid.
browser() {
    "$here/chromium.sh" --pid-file "$work/$1.pid" article.html >"$work/$1.log" 2>&1 &
    started+=("$!")
    eval "${1}_wrapper=$!"
    wait_until 40 test -s "$work/$1.pid" && wait_until 40 registered "$(cat "$work/$1.pid")"
}
# The page's geometry comes from a first browser, whose tree the probe reads; the floor's
# first read, then the first capture, are each made in another one, laid out the same way,
# whose tree nobody has read.
paragraph="Skerra reads the paragraph under the pointer and flashes it word by word."
point=""
if [[ "$parts" == *,small,* ]]; then
if browser layout && wait_until 40 "$probe" --find "$paragraph" --pid "$(cat "$work/layout.pid")"; then
    point="$(jq -r '"\(.bounds[0][0] + 4),\(.bounds[0][1] + 9)"' <<<"$("$probe" --find "$paragraph")")"
fi
kill "${layout_wrapper:-0}" 2>/dev/null
wait "${layout_wrapper:-0}" 2>/dev/null
floor_first=""
if [ -n "$point" ] && browser floor; then
    sleep 2 # the page loads; its accessible tree is built on the first request
    floor_first="$(first_read "$point" floor)"
fi
kill "${floor_wrapper:-0}" 2>/dev/null
wait "${floor_wrapper:-0}" 2>/dev/null
if [ -n "$point" ] && browser chromium; then
    sleep 2
    first="$(first_read "$point" capture)"
    row chromium "$("$harness" --at "$point" --runs "$runs")" "$first" "$floor_first" "$point"
else
    echo "chromium: did not start"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
fi

source "$here/latency/large-documents.sh"
[[ "$parts" == *,large,* ]] && large_documents
[[ "$parts" == *,presses,* ]] || exit 0

# --- presses: the shortcut held over a paragraph, from key down to the first word ---------
# `skerra` logs each capture's outcome with the wall-clock time ("Captured N words ..." once
# the reader shows the first word, "Capture unavailable: ..." once it shows a notice).
export QT_MESSAGE_PATTERN='%{time yyyy-MM-dd HH:mm:ss.zzz} %{category} %{message}'
mkdir -p "$XDG_CONFIG_HOME/skerra"
printf '%s\n' '{"pushToRead": true, "modifierOnly": false, "wordTickEnabled": false}' \
    >"$XDG_CONFIG_HOME/skerra/preferences.json"
"$skerra" >"$work/skerra.log" 2>&1 &
skerra_pid=$!
started+=("$skerra_pid")
outcomes() { grep -c 'skerra.capture Captured\|skerra.capture Capture unavailable' "$work/skerra.log"; }
wait_until 20 panel_shown # the welcome sample
xdotool key Escape
wait_until 3 panel_hidden

# press_series KIND X Y: PRESSES presses at X,Y; prints the kind's row.
press_series() {
    local kind="$1" delays="$work/$1.delays" before began line shown unread=0 i
    : >"$delays"
    xdotool mousemove "$2" "$3"
    sleep 0.3
    for i in $(seq 1 "$presses"); do
        before="$(outcomes)"
        began="$(date +%s.%N)"
        xdotool keydown ctrl+alt+space
        wait_until 5 test "$(outcomes)" -gt "$before"
        line="$(grep 'skerra.capture Captured\|skerra.capture Capture unavailable' "$work/skerra.log" | tail -n 1)"
        xdotool keyup space
        xdotool keyup ctrl+alt
        if [ "$(outcomes)" -gt "$before" ]; then
            shown="$(date -d "$(cut -c1-23 <<<"$line")" +%s.%N)"
            awk -v a="$began" -v b="$shown" 'BEGIN { printf "%.3f\n", b - a }' >>"$delays"
            grep -q 'Captured' <<<"$line" || unread=$((unread + 1))
        else
            echo 5.000 >>"$delays"
            unread=$((unread + 1))
        fi
        wait_until 3 panel_hidden
        sleep "0.$((RANDOM % 5 + 3))" # a hand's pause between presses
    done
    sort -n "$delays" | awk -v k="$kind" -v u="$unread" '
        { d[NR] = $1; if ($1 > 0.6) over++ }
        END { p95 = d[int(NR * 0.95 + 0.999)]; if (p95 == "") p95 = d[NR]
              printf "%s\t%d\t%.3f\t%.3f\t%.3f\t%d\t%d\n", k, NR, d[int((NR + 1) / 2)], p95, d[NR], over, u }'
}

echo
printf 'presses\tcount\tmedian s\tp95 s\tmax s\tover 0.6 s\tnot read\n'
paragraph_point() { # TEXT PID: a point on the paragraph's first line
    jq -r '"\(.bounds[0][0] + 30) \(.bounds[0][1] + 8)"' <<<"$("$probe" --find "$1" --pid "$2")"
}
notes="$work/watch-notes.txt"
cp "$here/documents/watch-notes.md" "$notes"
fog="Fog came in from the south-west on Thursday afternoon and stayed until the next morning."
mousepad "$notes" >"$work/mousepad.log" 2>&1 &
editor=$!
started+=("$editor")
if wait_until 20 registered "$editor" && wait_until 20 "$probe" --find "$fog" --pid "$editor"; then
    press_series gtk $(paragraph_point "$fog" "$editor")
else
    echo "gtk: mousepad did not start"
fi
kill "$editor"
wait "$editor" 2>/dev/null

"$apps/skerra-qt-fixture" --report "$work/qt-presses.json" --position 0,0 >"$work/qt-presses.log" 2>&1 &
fixture_pid=$!
started+=("$fixture_pid")
if wait_until 20 test -s "$work/qt-presses.json" && wait_until 20 registered "$fixture_pid"; then
    press_series qt $(start "$(jq -c '.paragraphs[0].firstLine' "$work/qt-presses.json")" | tr , ' ')
else
    echo "qt: did not start"
fi
kill "$fixture_pid"
wait "$fixture_pid" 2>/dev/null

if browser presses && wait_until 40 "$probe" --find "$paragraph" --pid "$(cat "$work/presses.pid")"; then
    press_series chromium $(paragraph_point "$paragraph" "$(cat "$work/presses.pid")")
else
    echo "chromium: did not start"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
