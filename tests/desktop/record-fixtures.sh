#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records the AT-SPI fixtures under tests/data/atspi/ from the real applications, run inside
# tests/desktop/session.sh: each is `skerra-cli capture --at X,Y --record FILE` at a point
# the application's own geometry gives, one per toolkit behaviour the unit tests replay.
# Not a tier: it writes files, and checks only that each capture read something.
# Usage: tests/desktop/session.sh tests/desktop/record-fixtures.sh [BUILD_DIR] [OUT_DIR]
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier record-fixtures "${1:-}"
out="$(realpath "${2:-$here/../data/atspi}")"
cli="$build/cli/skerra-cli"
probe="$build/tests/desktop/skerra-atspi-probe"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
require_tools "$cli" "$probe" "$gtk_fixture" "$qt_fixture"
mkdir -p "$out"

# record NAME X,Y [OPTIONS...]: records the capture at the point into NAME.json.
record() {
    local name="$1" at="$2" answer
    shift 2
    answer="$("$cli" capture --at "$at" --record "$out/$name.json" "$@" 2>&1)"
    if jq -e '.text' <<<"$answer" >/dev/null 2>&1; then
        pass "$name at $at: $(jq -c '{method, text: .text[0:60]}' <<<"$answer")"
    else
        fail "$name at $at" "$answer"
    fi
}

toolkit() { # NAME: its first paragraph, and its label
    local report="$work/$1.json"
    record "$1-paragraph" "$(start "$(jq -c '.paragraphs[0].firstLine' "$report")")"
    record "$1-label" "$(start "$(jq -c '.widgets.label.bounds' "$report")")"
}

start_fixture gtk3 0,0 "$gtk_fixture" && toolkit gtk3
start_fixture qt6 640,0 "$qt_fixture" && toolkit qt6

# browser NAME: the browser on the reading page, until it ends; a paragraph with a link, and
# one with characters outside the Basic Multilingual Plane.
browser() {
    rm -f "$work/$1.pid"
    "$here/$1.sh" --pid-file "$work/$1.pid" article.html >"$work/$1.log" 2>&1 &
    started+=("$!")
    local wrapper=$!
    page_ready() { [ -s "$work/$1.pid" ] && "$probe" --find "Skerra reads the paragraph" --pid "$(cat "$work/$1.pid")"; }
    rect() { "$probe" --find "$2" --pid "$(cat "$work/$1.pid")" | jq -c '.bounds'; }
    if wait_until 60 page_ready "$1"; then
        record "$1-links" "$(start "$(rect "$1" "harbour office")")"
        # Chromium counts code points, so its answers do not tell the two apart.
        [ "$1" = chromium ] || record "$1-astral" "$(start "$(rect "$1" "Characters outside")")"
    else
        fail "$1: reading page not published within 60 s" "$(tail -5 "$work/$1.log")"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}
browser chromium
browser firefox
finish
