#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a reader sees and hears, and what Skerra costs while it waits: run inside
# tests/desktop/session.sh. Starts a PulseAudio server whose only output is a null sink, runs
# app_presentation_bench against it (word change to click, word deadline to repaint), then
# starts the real `skerra` with word ticks on and counts the wake-ups of all its threads
# (voluntary context switches, from /proc) while its reader is shown and paused, playing,
# paused again, and hidden, each measured after the state has lasted 2 s.
# Usage: tests/desktop/session.sh bench/app/presentation.sh [BUILD_DIR] [BENCHMARK ARGS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:-$here/../../build/default}")"
shift || true
bench="$build/bench/app/app_presentation_bench"
skerra="$build/app/skerra"
probe="$build/tests/desktop/skerra-atspi-probe"
work="$(mktemp -d -t skerra-presentation.XXXXXX)"
started=()
window="${SKERRA_WAKEUP_SECONDS:-10}"

cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

for tool in "$bench" "$skerra" "$probe"; do
    [ -x "$tool" ] || { echo "presentation.sh: $tool not built" >&2; exit 2; }
done
[ -n "${DISPLAY:-}" ] || { echo "presentation.sh: no DISPLAY; run it through tests/desktop/session.sh" >&2; exit 2; }

wait_until() { # SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds
    local deadline=$(( $(date +%s) + $1 ))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# A sound server of this desktop's own, with nothing but a null sink to play into.
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-null-sink sink_name=nullsink rate=48000 channels=1 format=float32le" \
    --load=module-native-protocol-unix >"$work/pulseaudio.log" 2>&1 &
started+=("$!")
if ! wait_until 10 test -S "$XDG_RUNTIME_DIR/pulse/native" || ! wait_until 10 pactl info; then
    echo "presentation.sh: the sound server did not start" >&2
    tail -n 10 "$work/pulseaudio.log" >&2
    exit 1
fi
pactl set-default-sink nullsink

SKERRA_NULL_SINK=nullsink "$bench" "$@" || exit

# --- wake-ups of the running application ----------------------------------------------------
mkdir -p "$XDG_CONFIG_HOME/skerra"
printf '{"wordTickEnabled": true}\n' >"$XDG_CONFIG_HOME/skerra/preferences.json"
"$skerra" >"$work/skerra.log" 2>&1 &
pid=$!
started+=("$pid")
current_word() { "$probe" --named "Current word" --pid "$pid" 2>/dev/null | jq -r '.text // empty'; }
has_word() { [ -n "$(current_word)" ]; }
if ! wait_until 20 has_word; then
    echo "presentation.sh: skerra did not show its sample" >&2
    cat "$work/skerra.log" >&2
    exit 1
fi

# switches: "THREAD COUNT" per thread of the application, voluntary context switches so far.
switches() {
    local task
    for task in /proc/"$pid"/task/*; do
        printf '%s %s\n' "$(tr ' ' '_' <"$task/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
    done
}

# measure STATE: wake-ups a second over the window, in all and by thread.
measure() {
    sleep 2
    switches >"$work/before"
    sleep "$window"
    switches >"$work/after"
    awk -v state="$1" -v seconds="$window" '
        NR == FNR { before[$1] += $2; next }
        { after[$1] += $2 }
        END {
            for (t in after) { n = (after[t] - before[t]) / seconds; total += n
                               if (n > 0) detail = detail sprintf(" %s=%.1f", t, n) }
            printf "wakeups %-14s %6.1f /s%s\n", state, total, detail
        }' "$work/before" "$work/after"
}

measure shown-paused
xdotool key space
sleep 0.5
measure_playing_window=$window
window=3
word_before="$(current_word)"
measure playing
sleep 0.3
[ "$(current_word)" != "$word_before" ] || echo "presentation.sh: the sample did not play" >&2
xdotool key space
window=$measure_playing_window
measure paused
xdotool key Escape
measure hidden
