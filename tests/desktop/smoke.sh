#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop smoke tests, run inside tests/desktop/session.sh: starts the GTK and Qt fixture
# applications and Chromium on the reading page, waits until each has published its
# accessibility tree, and reads known places through the raw libatspi probe. Every point comes
# from the applications' own geometry (their reports, or the page's accessible extents).
# Also prints the probe's raw latency floor per application.
# Usage: tests/desktop/smoke.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier desktop "$@"
probe="$build/tests/desktop/skerra-atspi-probe"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
floor_runs="${SKERRA_FLOOR_RUNS:-30}"
x11_tests="$build/tests/x11_tests"
atspi_tests="$build/tests/capture_atspi_tests"
require_tools "$probe" "$gtk_fixture" "$qt_fixture" "$x11_tests" "$atspi_tests"

# The shared X error trap, on a real server: errors go to the trap of the thread and display
# that made them.
if out="$("$x11_tests" --gtest_brief=1 2>&1)"; then
    pass "X error traps catch their own display's errors only"
else
    fail "X error traps catch their own display's errors only" "$out"
fi

# The capture backend on the real accessibility bus: started and dropped at once, it ends.
if out="$("$atspi_tests" --gtest_brief=1 --gtest_filter='*DroppedRightAfterItFollowsTheFocusEnds' 2>&1)" &&
    ! grep -q SKIPPED <<<"$out"; then
    pass "the capture backend dropped right after it follows the focus ends"
else
    fail "the capture backend dropped right after it follows the focus ends" "$out"
fi

# has_text JSON TEXT: the probe's text (or its name, for elements without text) contains TEXT.
has_text() { jq -e --arg t "$2" '((.text // "") | contains($t)) or (.name | contains($t))' <<<"$1" >/dev/null; }

# check_paragraph NAME REPORT INDEX UNITS: reads the middle of the first line of paragraph
# INDEX; the text must contain the paragraph and the offset under the point must lie inside it.
# UNITS says how the toolkit counts offsets: codepoints or utf16.
check_paragraph() {
    local name="$1" report="$2" index="$3" units="$4" point out range
    point="$(centre "$(jq -c ".paragraphs[$index].firstLine" "$report")")"
    out="$("$probe" --at "$point" 2>&1)"
    # [start, end] of the paragraph in the text view's text (paragraphs joined by blank lines).
    range="$(jq -r --argjson i "$index" --arg units "$units" '
        def size: if $units == "utf16" then [explode[] | if . > 65535 then 2 else 1 end] | add // 0
                  else explode | length end;
        ([.paragraphs[:$i][] | (.text | size) + 2] | add // 0) as $start
        | "\($start) \($start + (.paragraphs[$i].text | size))"' "$report")"
    local text start end offset
    text="$(jq -r ".paragraphs[$index].text" "$report")"
    read -r start end <<<"$range"
    offset="$(jq -r '.offsetAtPoint // -1' <<<"$out" 2>/dev/null)"
    if ! has_text "$out" "$text" 2>/dev/null; then
        fail "$name paragraph $index at $point: text does not contain the paragraph" "$out"
    elif [ "$offset" -lt "$start" ] || [ "$offset" -gt "$end" ]; then
        fail "$name paragraph $index at $point: offset $offset outside [$start, $end]" "$out"
    else
        pass "$name paragraph $index at $point"
    fi
}

# check_widget NAME REPORT WIDGET ROLE [TEXT]: the element under the widget's centre has ROLE
# and, when TEXT is given, carries it.
check_widget() {
    local name="$1" report="$2" widget="$3" role="$4" text="${5:-}" point out
    point="$(centre "$(jq -c ".widgets.$widget.bounds" "$report")")"
    out="$("$probe" --at "$point" 2>&1)"
    if ! jq -e --arg r "$role" '.role == $r' <<<"$out" >/dev/null 2>&1; then
        fail "$name $widget at $point: role is not \"$role\"" "$out"
    elif [ -n "$text" ] && ! has_text "$out" "$text" 2>/dev/null; then
        fail "$name $widget at $point: text \"$text\" missing" "$out"
    else
        pass "$name $widget at $point"
    fi
}

# check_password NAME REPORT: the password field is exposed as one and does not give its text.
check_password() {
    local name="$1" report="$2" point out secret
    point="$(centre "$(jq -c '.widgets.password.bounds' "$report")")"
    secret="$(jq -r '.widgets.password.text' "$report")"
    out="$("$probe" --at "$point" 2>&1)"
    if ! jq -e '.role == "password text"' <<<"$out" >/dev/null 2>&1; then
        fail "$name password at $point: role is not \"password text\"" "$out"
    elif has_text "$out" "$secret" 2>/dev/null; then
        fail "$name password at $point: the password is readable" "$out"
    else
        pass "$name password at $point"
    fi
}

# floor NAME X,Y: prints the probe's raw latency at a point (descent to the element, its text
# and the offset at the point), for comparison with the capture benchmark; not a check.
floor() {
    local out
    out="$("$probe" --at "$2" --time "$floor_runs" 2>&1)"
    jq -r --arg n "$1" '.timing | "     floor \($n): median \(.medianMs * 100 | round / 100) ms, "
        + "p95 \(.p95Ms * 100 | round / 100) ms, first \(.firstMs * 100 | round / 100) ms "
        + "over \(.runs) reads"' <<<"$out" 2>/dev/null || echo "     floor $1: $out"
}

echo "     toolkits on $DISPLAY"
for fixture in gtk qt; do
    if [ "$fixture" = gtk ]; then
        start_fixture gtk 0,0 "$gtk_fixture" || continue
        units=codepoints
    else
        start_fixture qt 640,0 "$qt_fixture" || continue
        units=utf16
    fi
    report="$work/$fixture.json"
    for index in 0 1 2 3; do
        check_paragraph "$fixture" "$report" "$index" "$units"
    done
    # The wrapping paragraph read in the middle of its block, on a later line.
    out="$("$probe" --at "$(centre "$(jq -c '.paragraphs[1].bounds' "$report")")" 2>&1)"
    if has_text "$out" "$(jq -r '.paragraphs[1].text' "$report")" 2>/dev/null; then
        pass "$fixture wrapped paragraph, middle line"
    else
        fail "$fixture wrapped paragraph, middle line" "$out"
    fi
    check_widget "$fixture" "$report" label label "$(jq -r '.widgets.label.text' "$report")"
    check_widget "$fixture" "$report" entry text "$(jq -r '.widgets.entry.text' "$report")"
    check_password "$fixture" "$report"
    floor "$fixture" "$(centre "$(jq -c '.paragraphs[1].firstLine' "$report")")"
done

echo "     chromium"
since="$(seconds)"
"$here/chromium.sh" --pid-file "$work/chromium.pid" article.html >"$work/chromium.log" 2>&1 &
started+=("$!")
paragraph_text="Skerra reads the paragraph under the pointer and flashes it word by word."
browser_ready() { [ -s "$work/chromium.pid" ] && "$probe" --find "$1" --pid "$(cat "$work/chromium.pid")"; }
if wait_until 40 browser_ready "$paragraph_text"; then
    echo "     chromium ready after $(elapsed "$since") s"
    found="$(browser_ready "$paragraph_text")"
    chromium_point="$(centre "$(jq -c '.bounds' <<<"$found")")"
    out="$("$probe" --at "$chromium_point" 2>&1)"
    if has_text "$out" "$paragraph_text" 2>/dev/null && jq -e '.toolkit == "Chromium"' <<<"$out" >/dev/null; then
        pass "chromium paragraph at $chromium_point"
    else
        fail "chromium paragraph at $chromium_point" "$out"
    fi
    link="$(browser_ready "harbour office")"
    out="$("$probe" --at "$(centre "$(jq -c '.bounds' <<<"$link")")" 2>&1)"
    if has_text "$out" "harbour office" 2>/dev/null; then
        pass "chromium link text"
    else
        fail "chromium link text" "$out"
    fi
    # Chromium's window covers the fixtures now: the topmost window must answer.
    gtk_point="$(centre "$(jq -c '.paragraphs[0].firstLine' "$work/gtk.json" 2>/dev/null)" 2>/dev/null)"
    out="$("$probe" --at "${gtk_point:-100,100}" 2>&1)"
    if jq -e '.application == "Chromium"' <<<"$out" >/dev/null 2>&1; then
        pass "topmost window answers"
    else
        fail "topmost window answers" "$out"
    fi
else
    fail "chromium: reading page not published within 40 s" "$(tail -5 "$work/chromium.log")"
fi

[ -z "${chromium_point:-}" ] || floor chromium "$chromium_point"

finish
