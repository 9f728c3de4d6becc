#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a reader sees and hears, and what Skerra costs while it waits: run inside
# tests/desktop/session.sh. Starts a PulseAudio server whose only output is a null sink, runs
# app_presentation_bench against it (word change to click, word deadline to repaint), then
# starts the real `skerra` with word ticks on and counts the wake-ups of all its threads
# (voluntary and involuntary context switches, from /proc) while its reader is shown and
# paused, playing, paused again, and hidden, each measured after the state has lasted 2 s.
# Then the cost of reading: a 400-word passage copied from Mousepad and read from the
# clipboard at 300 words per minute, with word ticks on and off, measured over 20 s of the
# reading (SKERRA_READING_SECONDS): wake-ups a second of all threads, and processor time in
# percent of one core. SKERRA_PRESENTATION_PARTS picks the parts, of "bench" (word change to
# click, deadline to repaint), "wakeups" (shown, playing, paused, hidden) and "reading" (the
# cost of a reading); all three by default.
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
parts=" ${SKERRA_PRESENTATION_PARTS:-bench wakeups reading} "
parts="${parts//,/ }"
wants() { [[ "$parts" == *" $1 "* ]]; }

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

if wants bench; then
    SKERRA_NULL_SINK=nullsink "$bench" "$@" || exit
fi

# --- wake-ups of the running application ----------------------------------------------------
mkdir -p "$XDG_CONFIG_HOME/skerra"
current_word() { "$probe" --named "Current word" --pid "$pid" 2>/dev/null | jq -r '.text // empty'; }
has_word() { [ -n "$(current_word)" ]; }

# switches: "THREAD COUNT VOLUNTARY" per thread of the application: context switches so far
# (each one a wake-up: a thread that slept, or one the scheduler took the processor from), and
# of those the voluntary ones (the thread slept). The main thread is "main"; the others go by
# their names, those of one name together.
switches() {
    local task name
    for task in /proc/"$pid"/task/*; do
        name="$(tr ' ' '_' <"$task/comm")"
        [ "${task##*/}" != "$pid" ] || name=main
        printf '%s %s\n' "$name" \
            "$(awk '/ctxt_switches/ { n += $2 } /^voluntary/ { v = $2 } END { print n, v }' \
                "$task/status" 2>/dev/null)"
    done
}

# processor: the application's processor time so far, in clock ticks.
processor() {
    awk '{ print $14 + $15 }' "/proc/$pid/stat"
}

# measure STATE: wake-ups a second over the window, in all and by thread.
measure() {
    sleep "${settle:-2}"
    switches >"$work/before"
    local ticks_before ticks_after
    ticks_before="$(processor)"
    sleep "$window"
    switches >"$work/after"
    ticks_after="$(processor)"
    awk -v state="$1" -v seconds="$window" -v cpu="$(( ticks_after - ticks_before ))" \
        -v hz="$(getconf CLK_TCK)" '
        NR == FNR { before[$1] += $2; slept[$1] += $3; next }
        { after[$1] += $2; woke[$1] += $3 }
        END {
            for (t in after) { n = (after[t] - before[t]) / seconds; total += n
                               v = (woke[t] - slept[t]) / seconds; voluntary += v
                               if (n > 0) detail = detail sprintf(" %s=%.1f(%.1f)", t, n, v) }
            printf "wakeups %-26s %6.1f /s (%.1f voluntary, %.1f preempted)  cpu %4.1f %%%s\n",
                   state, total, voluntary, total - voluntary, 100 * cpu / hz / seconds, detail
        }' "$work/before" "$work/after"
}

if wants wakeups; then
    printf '{"wordTickEnabled": true}\n' >"$XDG_CONFIG_HOME/skerra/preferences.json"
    "$skerra" >"$work/skerra.log" 2>&1 &
    pid=$!
    started+=("$pid")
    if ! wait_until 20 has_word; then
        echo "presentation.sh: skerra did not show its sample" >&2
        cat "$work/skerra.log" >&2
        exit 1
    fi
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
    "$skerra" --quit >/dev/null 2>&1
    wait "$pid" 2>/dev/null
fi

# --- the cost of a reading ------------------------------------------------------------------
wants reading || exit 0
# Four hundred words in one paragraph, copied from a text editor as a user would.
words=(the river ran slow and brown past the mill where seven workers counted sacks of grain
       before the evening bell rang twice across the quiet valley)
passage=""
for i in $(seq 0 399); do passage+="${words[i % ${#words[@]}]} "; done
printf '%s\n' "$passage" >"$work/passage.txt"
mousepad "$work/passage.txt" >"$work/mousepad.log" 2>&1 &
started+=("$!")
if ! wait_until 20 xdotool search --onlyvisible --class mousepad; then
    echo "presentation.sh: Mousepad did not show the passage" >&2
    exit 1
fi
sleep 1
editor="$(xdotool search --onlyvisible --class mousepad | tail -1)"
xdotool windowmove --sync "$editor" 0 0 2>/dev/null
xdotool mousemove 300 300 click 1
sleep 0.3
xdotool key ctrl+a ctrl+c
sleep 0.3

reading_seconds="${SKERRA_READING_SECONDS:-20}"
for tick in true false; do
    printf '{"wordTickEnabled": %s, "readingSpeed": 300}\n' "$tick" \
        >"$XDG_CONFIG_HOME/skerra/preferences.json"
    "$skerra" >"$work/skerra-$tick.log" 2>&1 &
    pid=$!
    started+=("$pid")
    if ! wait_until 20 has_word; then
        echo "presentation.sh: skerra did not start" >&2
        exit 1
    fi
    xdotool key Escape
    sleep 0.5
    "$skerra" --read-clipboard
    if ! wait_until 5 test "$(current_word)" = the; then
        echo "presentation.sh: the clipboard was not read (word: $(current_word))" >&2
        exit 1
    fi
    xdotool key space
    window=$reading_seconds settle=1 measure "reading-300wpm-tick-$tick"
    word_before="$(current_word)"
    sleep 0.5
    [ "$(current_word)" != "$word_before" ] || echo "presentation.sh: the reading ended early" >&2
    xdotool key Escape
    "$skerra" --quit >/dev/null 2>&1
    wait "$pid" 2>/dev/null
done
