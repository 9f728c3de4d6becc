#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop capture tests, run inside tests/desktop/session.sh: the real capture pipeline and
# its AT-SPI backend through `skerra-cli capture --at X,Y`, over the GTK and Qt fixture
# applications, Chromium on the reading page, and Chromium and Firefox ESR on the
# encyclopedia page. Every point comes from the applications'
# own geometry (their reports, or the page's accessible extents found by the probe).
# Usage: tests/desktop/capture.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier capture "$@"
cli="$build/cli/skerra-cli"
probe="$build/tests/desktop/skerra-atspi-probe"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
warm="$build/tests/desktop/skerra-warm-captures"
require_tools "$cli" "$probe" "$gtk_fixture" "$qt_fixture" "$warm"

# captured NAME OUTPUT METHOD TEXT: the capture gave exactly TEXT by METHOD, with no object
# replacement character, and its bounds hold the point it was asked at ($point). The point and
# the answer are kept for `warm_check`.
captured() {
    local x="${point%,*}" y="${point#*,}"
    printf '%s\t%s\n' "$point" "$(jq -c '{text, method, bounds}' <<<"$2" 2>/dev/null)" >>"$work/warm.txt"
    expect "$1" "$2" --arg m "$3" --arg t "$4" --argjson x "$x" --argjson y "$y" '
        .method == $m and .text == $t and (.text | contains("\ufffc") | not)
        and .bounds[0][0] <= $x and $x < .bounds[0][0] + .bounds[1][0]
        and .bounds[0][1] <= $y and $y < .bounds[0][1] + .bounds[1][1]'
}

# warm_check NAME: the points checked by `captured` since the last warm check, captured in
# turn three times over in one process, as the running application captures: every answer is
# the one `skerra-cli` gave from a fresh process.
warm_check() {
    local at=() point answer
    [ -s "$work/warm.txt" ] || return 0
    while IFS=$'\t' read -r point answer; do at+=(--at "$point"); done <"$work/warm.txt"
    "$warm" "${at[@]}" --rounds 3 >"$work/warm.out" 2>&1
    local differing
    differing="$(jq -rs --rawfile expected "$work/warm.txt" '
        ($expected | split("\n") | map(select(length > 0) | split("\t") | {key: .[0], value: (.[1] | fromjson)})
         | from_entries) as $cli
        | map(select({text, method, bounds} != $cli[.at])) | .[0:3] | map(tostring) | join("; ")' \
        "$work/warm.out" 2>&1)"
    if [ -z "$differing" ] && [ "$(wc -l <"$work/warm.out")" -eq $((3 * ${#at[@]} / 2)) ]; then
        pass "$1: $((${#at[@]} / 2)) points captured again in one process, three rounds, as before"
    else
        fail "$1: points captured again in one process answer as before" "${differing:-$(head -c 600 "$work/warm.out")}"
    fi
    : >"$work/warm.txt"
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

start_fixture gtk 0,0 "$gtk_fixture" && toolkit_tests gtk paragraph
start_fixture qt 640,0 "$qt_fixture" && toolkit_tests qt "text element"
warm_check "gtk and qt"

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
    # The last section of the page's main content ends there, before the sidebar.
    point="$(start "$(rect "Characters outside")")"
    expect "chromium last section of the main content at $point" \
        "$("$cli" capture --at "$point" --scope section 2>&1)" \
        --arg t "Signs"$'\n\n'"Characters outside the basic plane 🙂 and 𝄞 sit in this paragraph, so code point and UTF-16 offsets differ after them." \
        '.method == "heading section" and .text == $t'
    point="$(start "$(rect "$intro")")"
    expect "chromium blocks:3 at $point" "$("$cli" capture --at "$point" --scope blocks:3 2>&1)" \
        --arg t "$intro"$'\n\n'"$plain"$'\n\n'"Charts and lights" \
        '.method == "paragraph stack" and .blockCount == 3 and .text == $t'
    # The language of the element under the pointer: the page's, or a block's own "lang".
    point="$(start "$(rect "$plain")")"
    expect "chromium page language at $point" "$("$cli" capture --at "$point" 2>&1)" '.language == "en"'
    point="$(start "$(rect "Ein Lotse kennt")")"
    expect "chromium lang attribute at $point" "$("$cli" capture --at "$point" 2>&1)" \
        '.language == "de" and (.text | startswith("Ein Lotse kennt z. B. jede Untiefe"))'
    label="$(rect "Password")"
    # The password input lies just below its label.
    point="$(jq -r '"\(.[0][0] + 20 | floor),\(.[0][1] + .[1][1] + 14 | floor)"' <<<"$label")"
    expect "chromium password input at $point" "$("$cli" capture --at "$point" 2>&1)" \
        '.error == "protectedField" and (tostring | contains("hidden password") | not)'
    warm_check chromium
    stop_page
fi

# A selection over two paragraphs: the line break between them is put back.
if start_page "?select=intro,plain"; then
    point="$(start "$(rect "$intro")")"
    expect "chromium selection over two paragraphs at $point" "$("$cli" capture --at "$point" 2>&1)" \
        --arg t "$intro"$'\n'"$plain" '.method == "selected text" and .text == $t'
    stop_page
fi

# The encyclopedia page in Chromium and Firefox ESR: paragraphs with inline emphasis, links,
# code and "[n]" references, a list, a table and h2/h3 sections.
firefox="/usr/lib/firefox-esr/firefox-esr"
lead="The Kilbrae Railway was a narrow-gauge line of more than four hundred chains that joined the granite quarries of Kilbrae to the harbour at Port Ellis from 1871 until its closure in 1934.[1] It was surveyed under the engineer Ellen Mara, whose route followed the old cart road along the firth for most of its length.[2] The steepest grade, near Carn Dhu, was one in thirty-eight."
history="Quarrying at Kilbrae began in the 1820s, when stone was carried to the shore by horse and cart over a road that flooded each winter. A petition of 1866 asked the county for a railway between Kilbrae and the harbour, and the Kilbrae Railway Act passed three years later.[3] Construction took two summers; the line opened to goods traffic on 4 May 1871 and to passengers in the following spring."
stock="Three tank engines worked the line: Brenda, Morven and Ellis. The works numbers are recorded in the builder's ledger as KR-1 to KR-3."
brenda="Brenda – built in 1870, scrapped in 1936 after standing for two years at the harbour."

# start_browser NAME [QUERY]: NAME (chromium or firefox) on the encyclopedia page;
# $browser_pid is the browser's process, $browser_wrapper its launcher.
start_browser() {
    rm -f "$work/$1.pid"
    "$here/$1.sh" --pid-file "$work/$1.pid" encyclopedia.html "${2:-}" \
        >"$work/$1.log" 2>&1 &
    started+=("$!")
    browser_wrapper=$!
    encyclopedia_ready() { [ -s "$work/$1.pid" ] && "$probe" --find "surveyed under" --pid "$(cat "$work/$1.pid")"; }
    if ! wait_until 60 encyclopedia_ready "$1"; then
        fail "$1: encyclopedia page not published within 60 s" "$(tail -5 "$work/$1.log")"
        return 1
    fi
    browser_pid="$(cat "$work/$1.pid")"
}
# page_rect TEXT: as `rect`, in the browser started last.
page_rect() { "$probe" --find "$1" --pid "$browser_pid" | jq -c '.bounds'; }

# encyclopedia_tests NAME LIST_METHOD
encyclopedia_tests() {
    local name="$1"
    # Chromium has an element for every inline run; Gecko keeps emphasis in the paragraph's
    # own text, so there the point is the paragraph's start.
    for run in "more than four hundred" "Ellen Mara" "[2]" "The steepest grade"; do
        point="$(start "$(page_rect "$run")")"
        captured "$name encyclopedia: pointer on \"$run\" at $point" \
            "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" "$lead"
    done
    point="$(start "$(page_rect "Three tank engines")")"
    captured "$name encyclopedia: paragraph with code at $point" \
        "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" "$stock"
    point="$(start "$(page_rect "KR-1 KR-2")")"
    captured "$name encyclopedia: paragraph of one code run at $point" \
        "$("$cli" capture --at "$point" 2>&1)" "inline paragraph" "KR-1 KR-2 KR-3"
    # A list item is read without its bullet. Gecko gives the item one text of its own.
    point="$(start "$(page_rect "Brenda – built")")"
    captured "$name encyclopedia: list item at $point" \
        "$("$cli" capture --at "$point" 2>&1)" "$2" "$brenda"
    point="$(start "$(page_rect "Quarrying at Kilbrae")")"
    expect "$name encyclopedia: section scope at $point" \
        "$("$cli" capture --at "$point" --scope section 2>&1)" --arg h "$history" --arg s "$stock" \
        --arg b "$brenda" '
        (.text | gsub("\u00a0"; " ")) as $text | .method == "heading section"
        and ($text | startswith("History\n\n" + $h + "\n\nThe line is a small wonder"))
        and ($text | contains("\n\nRolling stock\n\n" + $s + "\n\n"))
        and ($text | contains("\n\n" + $b + "\n\n"))
        and ($text | contains("\ufffc") or contains("\u2022") | not)'
    warm_check "$name encyclopedia"
    # The whole selection, link text in place, nothing else: a selection is read before the
    # paragraph under the pointer, so the browser starts again with one made.
    kill "$browser_wrapper" 2>/dev/null
    wait "$browser_wrapper" 2>/dev/null
    start_browser "$name" "?select=history-one:173-214" || return
    point="$(start "$(page_rect "Quarrying at Kilbrae")")"
    expect "$name encyclopedia: selection across a link at $point" \
        "$("$cli" capture --at "$point" 2>&1)" \
        '.method == "selected text" and .text == "a railway between Kilbrae and the harbour"'
}

for browser in chromium firefox; do
    if [ "$browser" = firefox ] && [ ! -x "$firefox" ]; then
        fail "firefox: $firefox not installed (scripts/install-deps.sh desktop)"
        continue
    fi
    if start_browser "$browser"; then
        encyclopedia_tests "$browser" "$([ "$browser" = firefox ] && echo paragraph || echo "inline paragraph")"
        kill "$browser_wrapper" 2>/dev/null
        wait "$browser_wrapper" 2>/dev/null
    fi
done

finish
