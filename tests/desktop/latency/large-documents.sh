# SPDX-License-Identifier: GPL-3.0-or-later
# Large documents for tests/desktop/latency.sh (sourced by it; uses its harness, probe, row
# and browser helpers): each document is generated here, opened in a real application, the
# view taken deep into it, and a paragraph there captured warm LARGE_RUNS times (default: the
# tier's runs) beside the floor, with the requests of one capture and one floor read. Rows
# whose floor read failed have no floor: the application gives no offset at a point (Qt 5's
# plain-text views, for one).

large_runs="${SKERRA_LARGE_RUNS:-$runs}"

# large_page FILE: a page of more than 1 MB of HTML, 2,400 paragraphs; the 2,350th has the id
# "deep".
large_page() {
    awk 'BEGIN {
        print "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Harbour log</title></head><body><h1>Harbour log</h1>"
        for (p = 1; p <= 2400; p++) {
            if (p % 100 == 1) printf "<h2>Part %d</h2>\n", int(p / 100) + 1
            printf "<p%s>Paragraph %d. The tide came in at %d past the hour and the wind held from the west while the ferry waited at the end of the pier. ", (p == 2350 ? " id=\"deep\"" : ""), p, p % 60
            printf "Gulls sat in rows along the <a href=\"#p%d\">breakwater</a>, and the harbour master walked the quay twice before noon, counting the boats moored in the inner basin. ", p
            printf "Light rain fell after noon; the path to the old lighthouse was muddy and <em>nobody</em> went up to look at the lamp until the evening.</p>\n"
        }
        print "</body></html>"
    }' >"$1"
}

# large_view_point NAME PID TEXT: a point on a line near the bottom of the view that shows
# TEXT's element, on a line the capture reads (not a blank one).
large_view_point() {
    local view x y bottom out
    view="$("$probe" --find "$3" --pid "$2")" || return 1
    x="$(jq '.bounds[0][0] + 60 | floor' <<<"$view")"
    bottom="$(jq '.bounds[0][1] + .bounds[1][1] | floor' <<<"$view")"
    for ((y = bottom - 40; y > bottom - 240; y -= 9)); do
        out="$("$harness" --at "$x,$y" --runs 0 2>/dev/null)"
        if jq -e '.text | length > 40' <<<"$out" >/dev/null 2>&1; then
            echo "$x,$y"
            return
        fi
    done
    return 1
}

# large_row KIND POINT: the warm captures at POINT beside the floor.
large_row() {
    local warm
    warm="$("$harness" --at "$2" --runs "$large_runs")"
    if jq -e '.floorRead == false' <<<"$warm" >/dev/null 2>&1; then
        # A floor that found no offset at the point (Qt 5's plain-text views, GTK 3's
        # notebooks answer none to a plain hit test) read nothing: its figures are left out.
        row "$1" "$warm" "$(jq -r '.firstMs * 100 | round / 100' <<<"$warm")" - "$2" |
            awk -F '\t' -v OFS='\t' '{ $2 = $3 = $6 = $10 = $12 = "-"; print }'
    else
        row "$1" "$warm" "$(jq -r '.firstMs * 100 | round / 100' <<<"$warm")" - "$2"
    fi
    jq -r --arg k "$1" '"\($k): \(.text // .error | tostring | .[0:70])" +
        (if (.warmNotes // []) | any(test("read in a window")) then " (warm: read in a window)" else "" end) +
        (if .warmSame == false then " -- WARM CAPTURES GAVE ANOTHER PASSAGE" else "" end)' <<<"$warm" >&2
}

# large_editor KIND COMMAND...: the end of the notes in a plain-text editor.
large_editor() {
    local kind="$1" pid window point
    shift
    "$@" "$work/notes.txt" >"$work/$kind.log" 2>&1 &
    pid=$!
    started+=("$pid")
    if ! wait_until 60 registered "$pid" || ! wait_until 60 "$probe" --find "Entry 1. The tide" --pid "$pid"; then
        echo "$kind: did not show the notes"
        kill "$pid" 2>/dev/null
        return
    fi
    window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)"
    xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 900 700 2>/dev/null
    sleep 0.5
    xdotool mousemove 300 300 click 1 sleep 0.3 key ctrl+End sleep 3
    if point="$(large_view_point "$kind" "$pid" "Entry 4000.")"; then
        large_row "$kind" "$point"
    else
        echo "$kind: no paragraph found at the end of the notes"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# large_point SECONDS X PATTERN: the first point down the view at X whose capture reads a
# passage matching PATTERN (a jq regular expression) on that passage's first line, and not on
# a link, tried for up to SECONDS while the document loads. On its first line the point is on
# the passage's own first word, where the floor reads the passage too; on a link the floor
# reads only the link.
# (A walk of a long page's tree for the paragraph's text asks for every element above it,
# several requests each, and outlasts any wait.)
large_point() {
    local y text previous deadline=$((SECONDS + $1))
    while ((SECONDS <= deadline)); do
        previous=""
        # Steps smaller than a line, so that a first line half under the browser's toolbar
        # is not stepped over onto the second.
        for ((y = 60; y < 760; y += 5)); do
            text="$("$harness" --at "$2,$y" --runs 0 2>/dev/null | jq -r '.text // ""' 2>/dev/null)"
            # Not on a link either, where the floor reads only the link's text.
            if ((y > 60)) && [ "$text" != "$previous" ] &&
                jq -e -n --arg t "$text" --arg p "$3" '$t | test($p)' >/dev/null 2>&1 &&
                "$probe" --at "$2,$y" 2>/dev/null | jq -e '.role != "link"' >/dev/null 2>&1; then
                echo "$2,$y"
                return
            fi
            previous="$text"
        done
        sleep 2
    done
    return 1
}

# large_browser KIND SCRIPT: a paragraph near the end of the large page, scrolled to.
large_browser() {
    local kind="$1" wrapper point
    "$here/$2" --pid-file "$work/$kind.pid" "$work/large.html" "#deep" >"$work/$kind.log" 2>&1 &
    wrapper=$!
    started+=("$wrapper")
    if wait_until 120 test -s "$work/$kind.pid" && wait_until 120 registered "$(cat "$work/$kind.pid")" &&
        point="$(large_point 120 40 '^Paragraph 2[34][0-9][0-9][.] The tide')"; then
        # Read once the page has settled, as a reader does: right after a 1 MB page loads the
        # browser lays it out and styles it for seconds, and every request waits behind that.
        sleep 5
        large_row "$kind" "$point"
    else
        echo "$kind: no paragraph near the end of the large page read within 120 s"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}

# large_evince: a paragraph of page 250 of the 300-page guide, opened there.
large_evince() {
    local pid window point
    evince --page-index=250 "$work/guide.pdf" >"$work/evince.log" 2>&1 &
    pid=$!
    started+=("$pid")
    if wait_until 60 registered "$pid" && sleep 1 &&
        window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)" && [ -n "$window" ]; then
        # As high as the screen allows, no wider than the page (as the documents tier opens it).
        xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 610 760 2>/dev/null
        sleep 1
    fi
    if point="$(large_point 20 305 '^Page 250, paragraph [1-5][.] Near')"; then
        large_row evince "$point"
    else
        echo "evince: no paragraph of page 250 read within 20 s"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# large_writer: a paragraph near the end of the 200-page guide in Writer (its GTK 3 plugin).
large_writer() {
    local wrapper pid="" window point
    libreoffice_profile "$work/libreoffice"
    env SAL_USE_VCLPLUGIN=gtk3 soffice --norestore --nologo \
        -env:UserInstallation="file://$work/libreoffice" --writer "$work/guide.fodt" >"$work/writer.log" 2>&1 &
    wrapper=$!
    started+=("$wrapper")
    if wait_until 120 "$probe" --find "Paragraph 1. Near the end"; then
        pid="$("$probe" --find "Paragraph 1. Near the end" | jq -r .processID)"
        window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)"
        xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1000 760 2>/dev/null
        sleep 1
        xdotool mousemove 500 400 click 1 sleep 0.3 key ctrl+End sleep 3
    fi
    if [ -n "$pid" ] && point="$(large_point 30 500 '^Paragraph 1[5-8][0-9][0-9][.] Near')"; then
        large_row writer "$point"
    else
        echo "writer: no paragraph near the end of the guide read within 30 s"
    fi
    kill "$wrapper" $pid 2>/dev/null
    wait "$wrapper" 2>/dev/null
}

# large_wanted NAME: the application is among those SKERRA_LARGE picks (all by default).
large_wanted() { [[ ",${SKERRA_LARGE:-featherpad,mousepad,chromium,firefox,evince,writer}," == *",$1,"* ]]; }

large_documents() {
    echo
    echo "large documents; load average: $(cut -d' ' -f1-3 /proc/loadavg); $large_runs warm runs each"
    header
    "$here/documents/large-notes.sh" "$work/notes.txt"
    large_page "$work/large.html"
    "$here/documents/large-guide.sh" pdf "$work/guide.pdf"
    "$here/documents/large-guide.sh" fodt "$work/guide.fodt"
    large_wanted featherpad &&
        large_editor featherpad featherpad --standalone
    large_wanted mousepad &&
        large_editor mousepad mousepad
    large_wanted chromium &&
        large_browser chromium chromium.sh
    large_wanted firefox &&
        large_browser firefox firefox.sh
    large_wanted evince &&
        large_evince
    large_wanted writer &&
        large_writer
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}
