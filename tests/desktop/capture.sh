#!/usr/bin/env bash
# Desktop capture tests, run inside tests/desktop/session.sh: the real capture pipeline and
# its AT-SPI backend through `skerra-cli capture --at X,Y`, over the GTK and Qt fixture
# applications and Chromium on the reading page. Every point comes from the applications'
# own geometry (their reports, or the page's accessible extents found by the probe).
# Usage: tests/desktop/capture.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier capture "$@"
cli="$build/cli/skerra-cli"
probe="$build/tests/desktop/skerra-atspi-probe"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
require_tools "$cli" "$probe" "$gtk_fixture" "$qt_fixture"

# expect NAME OUTPUT JQ_FILTER [ARGS...]: the capture's JSON output satisfies the filter.
expect() {
    local name="$1" out="$2"
    shift 2
    if jq -e "$@" <<<"$out" >/dev/null 2>&1; then
        pass "$name"
    else
        fail "$name" "$out"
    fi
}

# captured NAME OUTPUT METHOD TEXT: the capture gave exactly TEXT by METHOD, with no object
# replacement character, and its bounds hold the point it was asked at ($point).
captured() {
    local x="${point%,*}" y="${point#*,}"
    expect "$1" "$2" --arg m "$3" --arg t "$4" --argjson x "$x" --argjson y "$y" '
        .method == $m and .text == $t and (.text | contains("\ufffc") | not)
        and .bounds[0][0] <= $x and $x < .bounds[0][0] + .bounds[1][0]
        and .bounds[0][1] <= $y and $y < .bounds[0][1] + .bounds[1][1]'
}

# start_fixture NAME BINARY X,Y: starts a fixture application, waits for its report and tree.
start_fixture() {
    local name="$1" report="$work/$1.json"
    "$2" --report "$report" --position "$3" >"$work/$name.log" 2>&1 &
    started+=("$!")
    eval "${name}_pid=$!"
    if ! wait_until 20 test -s "$report"; then
        fail "$name: no geometry report within 20 s" "$(cat "$work/$name.log")"
        return 1
    fi
    if ! wait_until 20 "$probe" --find "$(jq -r '.paragraphs[0].text' "$report")" --pid "$!"; then
        fail "$name: accessible tree not published within 20 s"
        return 1
    fi
}

toolkit_tests() {
    local name="$1" report="$work/$1.json" label_method="$2" text out
    for index in 0 2; do
        point="$(start "$(jq -c ".paragraphs[$index].firstLine" "$report")")"
        text="$(jq -r ".paragraphs[$index].text" "$report")"
        out="$("$cli" capture --at "$point" 2>&1)"
        captured "$name paragraph $index at $point" "$out" paragraph "$text"
    done
    # The wrapping paragraph, pointed at in the middle of its block (a later line).
    point="$(centre "$(jq -c '.paragraphs[1].bounds' "$report")")"
    out="$("$cli" capture --at "$point" 2>&1)"
    captured "$name wrapped paragraph at $point" "$out" paragraph "$(jq -r '.paragraphs[1].text' "$report")"
    # A GTK label places the point on its text ("paragraph"); a Qt label has no text
    # interface, only its name ("text element").
    point="$(start "$(jq -c '.widgets.label.bounds' "$report")")"
    out="$("$cli" capture --at "$point" 2>&1)"
    captured "$name label at $point" "$out" "$label_method" "$(jq -r '.widgets.label.text' "$report")"
    point="$(centre "$(jq -c '.widgets.entry.bounds' "$report")")"
    out="$("$cli" capture --at "$point" 2>&1)"
    captured "$name single-line field at $point" "$out" "single-line field" "$(jq -r '.widgets.entry.text' "$report")"
    point="$(centre "$(jq -c '.widgets.password.bounds' "$report")")"
    out="$("$cli" capture --at "$point" 2>&1)"
    expect "$name password field at $point" "$out" \
        --arg secret "$(jq -r '.widgets.password.text' "$report")" \
        '.error == "protectedField" and (tostring | contains($secret) | not)'
}

start_fixture gtk "$gtk_fixture" 0,0 && toolkit_tests gtk paragraph
start_fixture qt "$qt_fixture" 640,0 && toolkit_tests qt "text element"

# An application that stops answering: every request gives up after 0.5 s, and the pointer
# capture's 3 s budget ends the retries.
if [ -n "${gtk_pid:-}" ]; then
    point="$(start "$(jq -c '.paragraphs[0].firstLine' "$work/gtk.json")")"
    kill -STOP "$gtk_pid"
    begin=$(date +%s%N)
    out="$("$cli" capture --at "$point" 2>&1)"
    status=$?
    took=$((($(date +%s%N) - begin) / 1000000))
    kill -CONT "$gtk_pid"
    if [ "$status" -eq 1 ] && jq -e '.error' <<<"$out" >/dev/null 2>&1 && [ "$took" -le 3600 ]; then
        pass "stopped application: $(jq -r .error <<<"$out") after $took ms"
    else
        fail "stopped application: status $status after $took ms (at most 3600)" "$out"
    fi
    # An application killed just before the capture.
    kill -KILL "$gtk_pid"
    wait "$gtk_pid" 2>/dev/null
    out="$("$cli" capture --at "$point" --scope paragraph 2>&1)"
    status=$?
    expect "killed application (status $status)" "$out" '.error == "unavailable" or .error == "timedOut"'
fi

# No accessibility bus: the capture fails with `permission`, and the process is not ended by
# libatspi (it prints its answer and exits with status 1).
out="$(env -u AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$cli" capture --at 10,10 2>&1)"
status=$?
if [ "$status" -eq 1 ] && jq -e '.error == "permission"' <<<"$out" >/dev/null 2>&1; then
    pass "no accessibility bus"
else
    fail "no accessibility bus: status $status" "$out"
fi

# start_page QUERY: Chromium on the reading page, in front of everything else.
start_page() {
    rm -f "$work/chromium.pid"
    "$here/chromium.sh" --pid-file "$work/chromium.pid" article.html "$1" >"$work/chromium.log" 2>&1 &
    started+=("$!")
    chromium_wrapper=$!
    page_ready() { [ -s "$work/chromium.pid" ] && "$probe" --find "$1" --pid "$(cat "$work/chromium.pid")"; }
    if ! wait_until 40 page_ready "Skerra reads the paragraph"; then
        fail "chromium: reading page not published within 40 s" "$(tail -5 "$work/chromium.log")"
        return 1
    fi
}
stop_page() {
    kill "$chromium_wrapper" 2>/dev/null
    wait "$chromium_wrapper" 2>/dev/null
}
# rect TEXT: the screen rectangle of the deepest showing page element holding TEXT.
rect() { "$probe" --find "$1" --pid "$(cat "$work/chromium.pid")" | jq -c '.bounds'; }

intro="The outer archipelago is a maze of low granite islands, and every pilot learns its channels by heart before taking a boat through them at night."
plain="Skerra reads the paragraph under the pointer and flashes it word by word."
if start_page ""; then
    point="$(start "$(rect "$plain")")"
    captured "chromium paragraph at $point" "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" "$plain"
    point="$(start "$(rect "Old charts are kept")")"
    captured "chromium paragraph with links at $point" "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" \
        "Old charts are kept in the harbour office next to the list of lights, and anyone may read them."
    point="$(start "$(rect "harbour office")")"
    captured "chromium link inside a paragraph at $point" "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" \
        "Old charts are kept in the harbour office next to the list of lights, and anyone may read them."
    point="$(start "$(rect "Characters outside")")"
    captured "chromium emoji paragraph at $point" "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" \
        "Characters outside the basic plane 🙂 and 𝄞 sit in this paragraph, so code point and UTF-16 offsets differ after them."
    point="$(start "$(rect "Each light has")")"
    expect "chromium section scope at $point" "$("$cli" capture --at "$point" --scope section 2>&1)" '
        .method == "heading section" and .scope == "section"
        and (.text | startswith("Charts and lights\n\nOld charts are kept"))
        and (.text | contains("Weather\n\nFog comes in")) and (.text | contains("Signs") | not)'
    point="$(start "$(rect "$intro")")"
    expect "chromium blocks:3 at $point" "$("$cli" capture --at "$point" --scope blocks:3 2>&1)" \
        --arg t "$intro"$'\n\n'"$plain"$'\n\n'"Charts and lights" \
        '.method == "paragraph stack" and .blockCount == 3 and .text == $t'
    label="$(rect "Password")"
    # The password input lies just below its label.
    point="$(jq -r '"\(.[0][0] + 20 | floor),\(.[0][1] + .[1][1] + 14 | floor)"' <<<"$label")"
    expect "chromium password input at $point" "$("$cli" capture --at "$point" 2>&1)" \
        '.error == "protectedField" and (tostring | contains("hidden password") | not)'
    stop_page
fi

# A selection over two paragraphs: the line break between them is put back.
if start_page "?select=intro,plain"; then
    point="$(start "$(rect "$intro")")"
    expect "chromium selection over two paragraphs at $point" "$("$cli" capture --at "$point" 2>&1)" \
        --arg t "$intro"$'\n'"$plain" '.method == "selected text" and .text == $t'
    stop_page
fi

finish
