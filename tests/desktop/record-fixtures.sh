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

rm -f "$work/chromium.pid"
"$here/chromium.sh" --pid-file "$work/chromium.pid" article.html >"$work/chromium.log" 2>&1 &
started+=("$!")
page_ready() { [ -s "$work/chromium.pid" ] && "$probe" --find "$1" --pid "$(cat "$work/chromium.pid")"; }
rect() { "$probe" --find "$1" --pid "$(cat "$work/chromium.pid")" | jq -c '.bounds'; }
if wait_until 40 page_ready "Skerra reads the paragraph"; then
    record chromium-links "$(start "$(rect "harbour office")")"
else
    fail "chromium: reading page not published within 40 s" "$(tail -5 "$work/chromium.log")"
fi
finish
