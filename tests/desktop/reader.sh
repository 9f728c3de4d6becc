#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The reader on the headless desktop, run inside tests/desktop/session.sh: starts the GTK
# fixture application (and gives it the keyboard focus) and a PulseAudio server whose only
# output is a null sink, then runs the reader's desktop tests against them: focus kept by the
# application while the reader takes its keys and clicks, the word read through the
# accessibility bus, Arabic and Hebrew words drawn joined and in order with the focal letter
# on the line, the outline letting clicks through, ticks recorded from the sink's
# monitor, and reading going on without any audio server.
# Usage: tests/desktop/reader.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier reader "$@"
tests="$build/tests/desktop/reader/reader_desktop_tests"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
probe="$build/tests/desktop/skerra-atspi-probe"
require_tools "$tests" "$gtk_fixture" "$probe"

run_suite() {
    local name="$1" filter report
    shift
    local environment=()
    while [ "$1" != "--" ]; do environment+=("$1"); shift; done
    filter="$2"
    report="$work/$name.json"
    env "${environment[@]}" "$tests" --gtest_filter="$filter" --gtest_output="json:$report" \
        >"$work/$name.log" 2>&1
    if [ ! -s "$report" ]; then
        echo "FAIL $name: the tests did not finish"
        tail -n 30 "$work/$name.log" | sed 's/^/     /'
        failed=$((failed + 1))
        return
    fi
    local test_name result
    while IFS=$'\t' read -r test_name result; do
        if [ "$result" = ok ]; then
            passed=$((passed + 1))
            echo "ok   $test_name"
        elif [ "$result" = skipped ]; then
            echo "skip $test_name"
        else
            failed=$((failed + 1))
            echo "FAIL $test_name"
        fi
    done < <(jq -r '.testsuites[].testsuite[]
        | [.classname + "." + .name,
           (if (.failures // []) | length > 0 then "failed"
            elif .result == "SKIPPED" then "skipped" else "ok" end)] | @tsv' "$report")
    if grep -q ": Failure$" "$work/$name.log"; then
        grep -A12 ": Failure$" "$work/$name.log" | head -60 | sed 's/^/     /'
    fi
}

# The GTK application the reader floats over, focused as if the user had clicked it.
"$gtk_fixture" --report "$work/gtk.json" --position 0,0 >"$work/gtk.log" 2>&1 &
started+=("$!")
gtk_pid=$!
if ! wait_until 20 test -s "$work/gtk.json"; then
    echo "FAIL gtk fixture: no geometry report within 20 s"
    failed=$((failed + 1))
    finish
fi
window="$(xdotool search --sync --onlyvisible --pid "$gtk_pid" 2>/dev/null | head -n 1)"
xdotool windowfocus --sync "$window"

# A sound server of this desktop's own, with nothing but a null sink to play into. Clients
# must not start a default server of their own while this one is still coming up.
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-null-sink sink_name=nullsink rate=48000 channels=1 format=float32le" \
    --load=module-native-protocol-unix >"$work/pulseaudio.log" 2>&1 &
started+=("$!")
sound=1
if ! wait_until 10 test -S "$XDG_RUNTIME_DIR/pulse/native" || ! wait_until 10 pactl info; then
    echo "FAIL pulseaudio: the server did not start"
    sed 's/^/     /' "$work/pulseaudio.log" | tail -n 10
    failed=$((failed + 1))
    sound=0
else
    pactl set-default-sink nullsink
fi

run_suite desktop SKERRA_FIXTURE_WINDOW="$window" SKERRA_FIXTURE_REPORT="$work/gtk.json" \
    SKERRA_ATSPI_PROBE="$probe" \
    SKERRA_NULL_SINK="$([ "$sound" -eq 1 ] && echo nullsink)" \
    -- 'ReaderDesktopTest.*:WordTickDesktopTest.*:*WordCanvasDesktopTest.*'
run_suite silent PULSE_SERVER=unix:/nonexistent -- 'WordTickNoAudioServerTest.*'
finish
