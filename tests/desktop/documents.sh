#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop tests of the applications people read long texts in, run inside
# tests/desktop/session.sh: a PDF in Evince, the same guide in LibreOffice Writer (its GTK 3
# plugin), and the watch notes in gnome-text-editor (GTK 4, under a compositing window
# manager), Geany (Scintilla in a GTK 3 notebook), FeatherPad (Qt 5) and KWrite (KDE's editor
# component); a radio log printed in a terminal (VTE); the guide again in Evince at a large
# window, zoomed and two pages side by side; a Sphinx and a DocBook manual in Chromium; a
# web page opened in Writer; and on WebKitGTK, a web page in GNOME Web and the guide as an
# e-book in Foliate. Each application is started once (GNOME Web again with a selection the
# page makes), its window moved away
# from the screen's corner (window and screen coordinates then differ), and read through
# `skerra-cli capture --at X,Y`: the paragraph under the pointer, a heading's section and a
# selection. Points come from the applications' own character boxes (the probe's --range).
# Usage: tests/desktop/documents.sh [BUILD_DIR]    (default: build/default)
# SKERRA_DOCUMENTS=evince,writer,... runs only those applications (names as in the output).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier documents "$@"
cli="$build/cli/skerra-cli"
probe="$build/tests/desktop/skerra-atspi-probe"
warm="$build/tests/desktop/skerra-warm-captures"
require_tools "$cli" "$probe" "$warm"

# Checks of what Skerra does not read yet (README, "What Skerra reads"): run and shown, not
# counted as failures. A pending check that passes says so, so that it can leave the list.
pending_checks=(
    # VTE 0.70.6 reports a selection's offsets in the row as many rows further down as there
    # are rows above the view, its columns cut to that row's length: where that row is shorter
    # (the last rows of the log and the prompt), the columns are lost, and nothing published
    # tells them again.
    "terminal selection near the foot of the screen"
    # WebKitGTK 2.50 (GNOME Web, Foliate) gives a list item its marker as a child object of
    # its own (a U+FFFC in the item's text), and a heading's section stops before the list;
    # Skerra finds no selection on the page (its document answers none) and reads the
    # paragraph under the pointer instead.
    "gnome_web list item"
    "gnome_web section of a heading with a list"
    "gnome_web selection over two paragraphs"
    "foliate list item"
    "foliate section of a heading with a list"
    "foliate selection"
)
pending=0
is_pending() {
    local prefix
    for prefix in "${pending_checks[@]}"; do
        [[ "$1" == "$prefix"* ]] && return 0
    done
    return 1
}

# The documents are copied: the applications leave lock files and recent-file entries.
cp "$here"/documents/keepers-guide.pdf "$here"/documents/keepers-guide.fodt \
    "$here"/documents/watch-notes.md "$work"/

# launch NAME TEXT X,Y COMMAND...: starts an application, waits until TEXT is published on
# the accessibility bus, and moves its top-level window to X,Y. Sets NAME_pid to the process
# that publishes it (LibreOffice's starter hands over to another process). One application
# runs at a time: `close_app` ends it.
launch() {
    local name="$1" text="$2" place="$3" window found
    shift 3
    [[ -z "${SKERRA_DOCUMENTS:-}" || ",$SKERRA_DOCUMENTS," == *",$name,"* ]] || return 1
    local attempt
    for attempt in 1 2 3; do
        "$@" >"$work/$name.log" 2>&1 &
        started+=("$!")
        current=$!
        wait_until 60 "$probe" --find "$text" && break
        # An application that did not publish its text (a slow first start under load) is
        # started once more; one that never does fails the tier.
        close_app
        if [ "$attempt" -eq 3 ]; then
            fail "$name: \"$text\" not published within 60 s, three times" "$(tail -3 "$work/$name.log")"
            return 1
        fi
    done
    found="$("$probe" --find "$text" | jq -r .processID)"
    current_published="$found"
    window="$(xdotool search --onlyvisible --pid "$found" 2>/dev/null | tail -1)"
    # WebKitGTK publishes the page from a web process of its own, inside the window and the
    # accessible application of the process started.
    if [ -z "$window" ]; then
        window="$(xdotool search --onlyvisible --pid "$current" 2>/dev/null | tail -1)"
        [ -n "$window" ] && found="$current"
    fi
    printf -v "${name}_pid" '%s' "$found"
    if [ -n "$window" ]; then
        xdotool windowmove --sync "$window" "${place%,*}" "${place#*,}" 2>/dev/null
        sleep 0.5
    fi
}
close_app() {
    kill "$current" ${current_published:-} 2>/dev/null
    wait "$current" 2>/dev/null
    current_published=""
}

# at NAME TEXT [DX] [DY]: a screen point on the first characters of TEXT in process NAME (DX
# points into it, default 3; DY down from the top of their box, default half its height),
# from the application's own character boxes. A toolkit that gives its boxes only relative to
# its window (GTK 4) is placed through the X window, inside the shadow margins the window
# states (_GTK_FRAME_EXTENTS: left, right, top, bottom) under a compositing window manager.
at() {
    local name="$1" text="$2" dx="${3:-3}" dy="${4:-}" pid out window geometry margins
    [ "$name" = featherpad ] && { qt_at "$@"; return; }
    pid="${name}_pid"
    pid="${!pid}"
    local first=()
    # KTextEditor answers its character boxes flat, at the top of their line, moved right by
    # the width of the line-number border, and no range boxes: the first character's box,
    # moved left by as much as the text's first character is reported right of the text's
    # edge, and a point 8 pixels down its line.
    if [ "$name" = kwrite ]; then
        first=(--first-character)
        dy="${dy:-8}"
        local reported edge
        reported="$("$probe" --range "# Watch notes" --pid "$pid" --first-character | jq '.bounds[0][0]')" &&
            edge="$("$probe" --find "# Watch notes" --pid "$pid" | jq '.bounds[0][0]')" || return 1
        dx=$((dx - (reported - edge)))
    fi
    out="$("$probe" --range "$text" --pid "$pid" "${first[@]}" "${range_options[@]}")" || return 1
    # GTK 4 answers screen boxes now and then with stray values (a width in the millions):
    # its window-relative box is used then.
    if jq -e '.bounds != null and .bounds[1][0] < 5000 and .bounds[1][1] < 500' <<<"$out" >/dev/null; then
        jq -r --argjson dx "$dx" --arg dy "$dy" '(if $dy == "" then .bounds[1][1] / 2 else ($dy | tonumber) end) as $d
            | "\(.bounds[0][0] + $dx | floor),\(.bounds[0][1] + $d | floor)"' <<<"$out"
        return
    fi
    jq -e '.windowBounds != null and .windowBounds[0][1] >= 0 and .windowBounds[0][1] < 2000' \
        <<<"$out" >/dev/null || return 1
    window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)"
    geometry="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x "," y}')"
    margins="$(xprop -id "$window" _GTK_FRAME_EXTENTS | awk -F' = ' 'NF == 2 {print $2}')"
    jq -r --argjson dx "$dx" --arg dy "$dy" --arg origin "$geometry" --arg margins "${margins:-0, 0, 0, 0}" \
        '($origin | split(",") | map(tonumber)) as $o | ($margins | split(", ") | map(tonumber)) as $m
        | (if $dy == "" then .windowBounds[1][1] / 2 else ($dy | tonumber) end) as $d
        | "\($o[0] + $m[0] + .windowBounds[0][0] + $dx | floor),\($o[1] + $m[2] + .windowBounds[0][1] + $d | floor)"' <<<"$out"
}

# Options `at` gives the probe's --range besides (--skip K: TEXT where it is held the K+1st time).
range_options=()

# qt_at NAME TEXT [DX]: like `at` for a Qt 5 plain-text view of the watch notes, whose boxes
# are relative to their own line of text (each paragraph's first line reports the view's first
# line): the point is moved down by the lines of the paragraphs above, each measured from the
# box of its last characters. The view is not scrolled.
qt_at() {
    local name="$1" text="$2" dx="${3:-3}" pid out top height lines=0 line last y
    pid="${name}_pid"
    pid="${!pid}"
    out="$("$probe" --range "$text" --pid "$pid")" || return 1
    top="$("$probe" --range "# Watch notes" --pid "$pid" | jq '.bounds[0][1]')"
    height="$(jq '.bounds[1][1]' <<<"$out")"
    while IFS= read -r line; do
        if [ -z "$line" ]; then
            lines=$((lines + 1))
            continue
        fi
        [[ "$text" == "$line"* || "$line" == *"$text"* ]] && break
        [ "${#line}" -gt 24 ] && line="${line: -24}"
        # The bottom of the box: the last characters may begin on the line before.
        last="$("$probe" --range "$line" --pid "$pid" | jq -e '.bounds[0][1] + .bounds[1][1]')" ||
            return 1
        last=$((last - height))
        lines=$((lines + (last - top) / height + 1))
    done <"$work/watch-notes.md"
    y="$(jq --argjson top "$top" --argjson lines "$lines" '.bounds[0][1] + .bounds[1][1] / 2
        + $lines * .bounds[1][1] | floor' <<<"$out")"
    jq -r --argjson dx "$dx" --argjson y "$y" '"\(.bounds[0][0] + $dx | floor),\($y)"' <<<"$out"
}

# settled_at NAME TEXT [DX]: `at`, asked again for up to 10 s while it finds no box (Writer
# lays its pages out again for a while after it published them; GTK 4 gives a stray box now
# and then).
settled_at() {
    local attempt
    for attempt in $(seq 1 50); do
        at "$@" 2>/dev/null && return
        sleep 0.2
    done
    return 1
}

# read_at NAME TEXT [ARGS...]: the capture at the first characters of TEXT.
read_at() {
    local name="$1" text="$2" point
    shift 2
    if ! point="$(settled_at "$name" "$text")"; then
        echo "{\"error\": \"test\", \"message\": \"no box for: $text\"}"
        return
    fi
    "$cli" capture --at "$point" "$@" 2>&1
}

# select_word NAME WORD TEXT [WHICH]: a double click on WORD selects it, and the capture at
# TEXT reads the selection from anywhere in its paragraph (WHICH names the check further).
select_word() {
    local point out attempt
    for attempt in 1 2; do
        if point="$(settled_at "$1" "$2" 8)"; then
            xdotool mousemove "${point%,*}" "${point#*,}" click --repeat 2 --delay 100 1
            sleep 0.5
        fi
        out="$(read_at "$1" "$3")"
        # A double click that the application took as two single clicks selects nothing:
        # select once more.
        jq -e '.scope == "selection"' <<<"$out" >/dev/null 2>&1 && break
    done
    expect "$1 selection${4:+ $4}" "$out" --arg t "$2" '.text == $t and .scope == "selection"'
}

# --- PDF in Evince -----------------------------------------------------------------------
supply="The supply boat leaves the harbour at seven on Mondays and Thursdays, weather permitting, and the crossing takes a little under two hours. Bring your own sleeping bag, dry clothes for three days and a torch with spare batteries; everything else is kept in the cottage. When the boat comes alongside, hand your luggage up first and step onto the jetty only when the skipper tells you to, because the swell around the northern rocks is considerable even on calm days."
outgoing="The outgoing keeper meets you on the jetty and walks you round the island before the boat leaves again. Use that hour well: ask where the spare fuses are kept, which door sticks in damp weather, and what happened during the last watch. Write down anything unusual in the logbook together with the outgoing keeper, so that the record of the station is never interrupted."
if launch evince "The supply boat leaves" 40,30 evince "$work/keepers-guide.pdf"; then
    # Its window opens 610 pixels high, which ends above the guide's second paragraph: as
    # high as the screen allows, at the same width (the page keeps its zoom).
    xdotool windowsize --sync "$(xdotool search --onlyvisible --pid "$evince_pid" | tail -1)" \
        610 760 2>/dev/null
    sleep 0.5
    expect "evince paragraph (hyphenated line ends joined)" "$(read_at evince "takes a little under")" \
        --arg t "$supply" '.text == $t and .scope == "paragraph"'
    expect "evince section of a heading" "$(read_at evince "Arriving on the island")" \
        --arg t "Arriving on the island"$'\n\n'"$supply"$'\n\n'"$outgoing" '.text == $t and .scope == "section"'
    expect "evince section scope from a paragraph" \
        "$(read_at evince "round the island before" --scope section)" \
        '(.text | startswith("Arriving on the island\n\nThe supply boat")) and .scope == "section"'
    select_word evince considerable "takes a little under"
    close_app
fi

# --- LibreOffice Writer ------------------------------------------------------------------
libreoffice_profile "$work/libreoffice"
guide="This guide is written for the volunteers who keep the small lighthouse on Grundskär through the summer season. It collects what the older keepers used to tell newcomers on the jetty, together with the instructions of the harbourmaster, so that nobody has to learn the island’s habits the hard way. Read it once from beginning to end before your first watch, and keep it in the drawer of the lamp room afterwards."
if launch writer "This guide is written" 20,10 env SAL_USE_VCLPLUGIN=gtk3 soffice --norestore \
    --nologo -env:UserInstallation="file://$work/libreoffice" --writer "$work/keepers-guide.fodt"; then
    # Writer puts the hyphens of its layout into the paragraph's text: where it breaks a word
    # at a line end (British English hyphenation) and for the soft hyphen in "harbourmaster".
    # The words read whole.
    expect "writer paragraph holds its layout's hyphens" \
        "$("$probe" --find "This guide is written" --pid "$writer_pid")" '.text | test("\\w-\\w")'
    expect "writer paragraph" "$(read_at writer "collects what the older")" \
        --arg t "$guide" '.text == $t and .scope == "paragraph"'
    expect "writer section of a heading" "$(read_at writer "Arriving on the island")" \
        '(.text | startswith("Arriving on the island\n\nThe supply boat leaves")) and .scope == "section"'
    # The last page: a list and a table.
    # Writer may still be settling after it published the text: click and go to the end
    # until the table shows.
    to_end() {
        local point
        if point="$(at writer "This guide is written")"; then
            xdotool mousemove "${point%,*}" "${point#*,}" click 1 sleep 0.3
        fi
        # The end, then two steps of the wheel back: the checklist above the table shows too.
        xdotool key ctrl+End sleep 1 click --repeat 2 --delay 200 4 sleep 1
        "$probe" --range "Leaves the harbour" --pid "$writer_pid" &&
            "$probe" --range "Empty the kitchen bin" --pid "$writer_pid"
    }
    wait_until 30 to_end || fail "writer: the end of the guide never showed"
    expect "writer list item" "$(read_at writer "Empty the kitchen bin")" \
        '.text == "Empty the kitchen bin into the sealed container by the jetty." and .scope == "paragraph"'
    expect "writer table cell" "$(read_at writer "Leaves the harbour")" \
        '.text == "Leaves the harbour" and .scope == "paragraph"'
    select_word writer September "afternoon boat"
    # A selection from a list item into the paragraph under the heading below it, made with a
    # click and a click with Shift: each paragraph holds its part, the caret's paragraph the last.
    from="$(settled_at writer "Leave a note" 1)" && to="$(settled_at writer "afternoon boat" 1)" &&
        xdotool mousemove "${from%,*}" "${from#*,}" click 1 sleep 0.3 \
            keydown shift mousemove "${to%,*}" "${to#*,}" click 1 keyup shift sleep 0.5
    expect "writer selection over paragraphs" "$(read_at writer "Leaves the harbour")" \
        --arg t "Leave a note on the table with anything the newcomer should know."$'\n'"Supply boat"$'\n'"The timetable below is the summer one; in September the" \
        '(.text | rtrimstr(" ")) == $t and .scope == "selection"'
    close_app
fi

# --- Plain-text editors ------------------------------------------------------------------
sensor="The sensor above the lamp room door failed twice after the thunderstorm on Tuesday night, and the light had to be switched on by hand with the red key. The technicians replaced the sensor on Friday; it has worked every evening since."
fog="Fog came in from the south-west on Thursday afternoon and stayed until the next morning. The signal ran for fourteen hours without a break, and the generator used a little more than a third of its fuel."
rota="Our new rota for the night watches: Monday and Thursday, Anna and Jussi. Tuesday, Friday and Sunday, Maria alone. Wednesday and Saturday, whoever came last."
# tall_window NAME: the editor's window as high as the screen allows, so that the whole of the
# notes shows: at the editors' first sizes the short lines at their foot lie below the view.
tall_window() {
    local pid="${1}_pid"
    xdotool windowsize --sync "$(xdotool search --onlyvisible --pid "${!pid}" | tail -1)" \
        800 720 2>/dev/null
    sleep 0.5
}
editor_tests() { # NAME
    expect "$1 paragraph" "$(read_at "$1" "failed twice after")" \
        --arg t "$sensor" '.text == $t and .scope == "paragraph"'
    expect "$1 wrapped or long line, later in the paragraph" "$(read_at "$1" "stayed until the next")" \
        --arg t "$fog" '.text == $t'
    # The heading's own line (with its line feed: Geany's symbol list shows the heading too).
    expect "$1 section of a heading" "$(read_at "$1" "## Week 27"$'\n')" \
        --arg t "## Week 27"$'\n\n'"$sensor"$'\n\n'"$fog" '.text == $t and .scope == "section"'
    select_word "$1" thunderstorm "failed twice after"
    # Four short lines between blank lines at the foot of the notes, the pointer on the third:
    # one paragraph, its line ends read as spaces. The caret goes to the end first, which ends
    # the selection and scrolls the view to where they show at any line height (FeatherPad's
    # points are counted from an unscrolled view: its tall window shows the whole of the notes).
    local pid="${1}_pid"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --pid "${!pid}" | tail -1)" \
        key ctrl+End sleep 0.5 2>/dev/null
    expect "$1 paragraph of short lines" "$(read_at "$1" "Tuesday, Friday and Sunday")" \
        --arg t "$rota" '(.text | gsub("\\s+"; " ")) == $t and .scope == "paragraph"'
}
# Forty seasons of the notes' weeks (not the rota after them): a second Mousepad window, and
# FeatherPad scrolled far down in a long file.
{
    echo "# Watch notes, Grundskär, all seasons"
    for season in $(seq 1 40); do
        echo
        sed -n '/^## Week 27/,/^A sailing boat/p' "$work/watch-notes.md" |
            sed "s/^## Week \(2[78]\)/## Season $season, week \1/; /^[^#]/s/^/Season $season. /"
    done
} >"$work/season-notes.md"
# gnome-text-editor under a compositing window manager, as on a desktop: GTK 4 draws its own
# decorations with a shadow around them, whose margins differ at the top and bottom (the
# shadow falls downwards), and places everything relative to the window inside them.
if [[ -z "${SKERRA_DOCUMENTS:-}" || ",$SKERRA_DOCUMENTS," == *",gnome_text_editor,"* ||
    ",$SKERRA_DOCUMENTS," == *",mousepad,"* ]]; then
    xfwm4 --compositor=on --vblank=off >"$work/xfwm4.log" 2>&1 &
    window_manager=$!
    started+=("$window_manager")
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
    wait_until 10 wm_ready ||
        fail "xfwm4 did not start" "$(tail -3 "$work/xfwm4.log")"
fi
if launch gnome_text_editor "The sensor above" 60,40 gnome-text-editor --standalone "$work/watch-notes.md"; then
    expect "gnome_text_editor window with shadow margins" \
        "$(xprop -id "$(xdotool search --onlyvisible --pid "$gnome_text_editor_pid" | tail -1)" _GTK_FRAME_EXTENTS)" \
        --raw-input 'test("= [1-9]")'
    # The first pixel rows of a paragraph's first line, and of the first line of the text, where
    # a window origin off by the difference of the shadow's margins reads the line above.
    expect "gnome_text_editor top rows of a line" \
        "$("$cli" capture --at "$(settled_at gnome_text_editor "The sensor above" 3 1)" 2>&1)" \
        --arg t "$sensor" '.text == $t and .scope == "paragraph"'
    expect "gnome_text_editor top left of the text" \
        "$("$cli" capture --at "$(settled_at gnome_text_editor "# Watch notes" 1 1)" 2>&1)" \
        '(.text | startswith("# Watch notes, Grundskär\n\nNotes kept by the summer keepers")) and .scope == "section"'
    tall_window gnome_text_editor
    editor_tests gnome_text_editor
    close_app
fi
# Two windows of one Mousepad, the second laid over the first and raised: a point on the
# window on top reads its text, not the first window's text at the same place on the screen.
if [ -n "${window_manager:-}" ] &&
    launch mousepad "The sensor above" 0,0 mousepad "$work/watch-notes.md"; then
    mousepad --opening-mode=window "$work/season-notes.md" >>"$work/mousepad.log" 2>&1
    if wait_until 20 "$probe" --find "Season 1. The sensor above" --pid "$mousepad_pid"; then
        window="$(xdotool search --onlyvisible --name season-notes 2>/dev/null | tail -1)"
        xdotool windowmove --sync "$window" 120 90 windowraise "$window" 2>/dev/null
        sleep 0.5
        point="$(settled_at mousepad "Season 1. The sensor above" 40)"
        expect "mousepad two windows, the point on the top one at $point" \
            "$("$cli" capture --at "$point" 2>&1)" --arg t "Season 1. $sensor" '.text == $t'
    else
        fail "mousepad: the second window's text not published within 20 s" "$(tail -3 "$work/mousepad.log")"
    fi
    close_app
fi
# A long text, with characters outside the BMP all through it, seen at its end: read in a
# window around the point, the paragraph and its bounds are those of the whole text (which a
# traced capture reads).
if [ -n "${window_manager:-}" ] &&
    long_notes "$work/long-notes.txt" &&
    launch mousepad "Entry 1. The tide" 0,0 mousepad "$work/long-notes.txt"; then
    xdotool mousemove 300 300 click 1 sleep 0.3 key ctrl+End sleep 2
    if point="$(settled_at mousepad "Entry 3998." 40)"; then
        mkdir -p "$work/long-trace"
        windowed="$("$cli" capture --at "$point" 2>&1)"
        whole="$("$cli" capture --at "$point" --trace "$work/long-trace" 2>&1)"
        expect "mousepad long text read around the point as the whole text reads it" \
            "$(jq -n --argjson a "$windowed" --argjson b "$whole" '{a: $a, b: $b}' 2>&1)" \
            '.a == .b and (.a.text | startswith("Entry 3998. \ud83d\ude00 The buoy"))'
    else
        fail "mousepad: no box for the end of the long text"
    fi
    close_app
fi
# The same long text in gnome-text-editor (GTK 4), whose character boxes are searched for the
# offset at the point: a first capture reads the text whole and finds it long; the next ones
# in the same process, as in the running application, read it in a window around the point,
# with the answer of the whole text (which a traced capture reads).
if [ -n "${window_manager:-}" ] &&
    { [ -s "$work/long-notes.txt" ] || long_notes "$work/long-notes.txt"; } &&
    launch gnome_text_editor "Entry 1. The tide" 0,0 gnome-text-editor --standalone "$work/long-notes.txt"; then
    xdotool mousemove 300 300 click 1 sleep 0.3 key ctrl+End sleep 2
    if point="$(settled_at gnome_text_editor "Entry 3998." 40)"; then
        mkdir -p "$work/long-trace"
        whole="$("$cli" capture --at "$point" --trace "$work/long-trace" 2>&1)"
        windowed="$("$warm" --at "$point" --rounds 2 2>&1 | tail -1)"
        expect "gnome_text_editor long text read around the point as the whole text reads it" \
            "$(jq -n --argjson a "$windowed" --argjson b "$whole" '{a: $a, b: $b}' 2>&1)" \
            '.a.text == .b.text and .a.bounds == .b.bounds and (.a.notes | any(test("read in a window")))
             and (.a.text | startswith("Entry 3998. \ud83d\ude00 The buoy"))'
    else
        fail "gnome_text_editor: no box for the end of the long text"
    fi
    close_app
fi
if [ -n "${window_manager:-}" ]; then
    kill "$window_manager" 2>/dev/null
    wait "$window_manager" 2>/dev/null
    # What it announced on the root window stays behind it: Qt 5 would wait for a window
    # manager that is gone.
    for property in _NET_SUPPORTING_WM_CHECK _NET_SUPPORTED _NET_ACTIVE_WINDOW _NET_CLIENT_LIST \
        _NET_CLIENT_LIST_STACKING _NET_WORKAREA; do
        xprop -root -remove "$property" 2>/dev/null
    done
fi
if launch geany "The sensor above" 80,50 geany --new-instance --no-session --no-plugins \
    --config="$work/geany" "$work/watch-notes.md"; then
    tall_window geany
    editor_tests geany
    close_app
fi
if launch featherpad "The sensor above" 100,60 featherpad --standalone "$work/watch-notes.md"; then
    tall_window featherpad
    editor_tests featherpad
    # Scrolled to the end in a lower window: the lines above the view count (read from the
    # view's scroll bar), so the points down the view read the last paragraphs, not the first.
    window="$(xdotool search --onlyvisible --pid "$featherpad_pid" 2>/dev/null | tail -1)"
    xdotool windowsize --sync "$window" 700 300 key ctrl+End sleep 0.5
    view="$("$probe" --find "The sensor above" --pid "$featherpad_pid")"
    read_down() {
        local x y bottom
        x="$(jq '.bounds[0][0] + 200' <<<"$view")"
        y="$(jq '.bounds[0][1] + 6' <<<"$view")"
        bottom="$(jq '.bounds[0][1] + .bounds[1][1]' <<<"$view")"
        for (( ; y < bottom; y += 9)); do
            "$cli" capture --at "$x,$y" 2>&1 | jq -r '.text // empty | .[0:24]'
        done | sort -u
    }
    expect "featherpad scrolled to the end" "$(read_down | jq -R . | jq -s .)" \
        'index("A sailing boat anchored ") != null and index("Notes kept by the summer") == null'
    # The forty seasons, opened in a second tab of the same window (a FeatherPad started again
    # soon after the first now and then never joins the bus) and scrolled far down: Qt 5 moves
    # every character box up by the scroll bar's value as though that counted pixels, though it
    # counts lines. A triple click selects the paragraph under a point in the middle of the
    # view; once a click clears the selection, the capture at that point reads the same
    # paragraph.
    xdotool windowsize --sync "$window" 700 500 key ctrl+o sleep 1.5
    xdotool type --delay 20 "$work/season-notes.md"
    xdotool key Return
    if wait_until 15 "$probe" --find "Season 1. The sensor" --pid "$featherpad_pid"; then
        view="$("$probe" --find "Season 1. The sensor" --pid "$featherpad_pid")"
        x="$(jq '.bounds[0][0] + 200 | floor' <<<"$view")"
        y="$(jq '.bounds[0][1] + 20 | floor' <<<"$view")"
        xdotool mousemove "$x" "$y" click 1 sleep 0.3 key ctrl+Home sleep 0.3 \
            key --repeat 12 --delay 50 Next sleep 0.8
        y="$(jq '.bounds[0][1] + .bounds[1][1] / 2 | floor' <<<"$view")"
        for attempt in 1 2 3 4 5; do
            xdotool mousemove "$x" "$y" click --repeat 3 --delay 80 1 sleep 0.5
            selected="$("$cli" capture --at "$x,$y" 2>&1)"
            jq -e '.scope == "selection" and (.text | startswith("Season"))' <<<"$selected" \
                >/dev/null 2>&1 && break
            # A blank line or a heading: a little lower.
            y=$((y + 9))
        done
        xdotool click 1 sleep 0.5
        expect "featherpad long file scrolled far down" "$("$cli" capture --at "$x,$y" 2>&1)" \
            --argjson s "$selected" '.text == ($s.text | rtrimstr("\n")) and .scope == "paragraph"'
    else
        fail "featherpad: the forty seasons did not open in a second tab"
    fi
    close_app
fi

# --- A terminal (VTE) --------------------------------------------------------------------
# xfce4-terminal, 80 columns by 18 rows, prints the radio log with cat: its long lines wrap
# at the terminal's edge, and the command's line with the first rows of the log scroll up
# out of the view. The next prompt follows the log's last line directly.
cat >"$work/bashrc" <<'RC'
PS1='keeper@grundskar:~$ '
RC
cp "$here/documents/radio-log.txt" "$work/"
monday="Monday 3 July. Coast radio called at 06:00 for the morning weather; wind south-west four to five, visibility good, sea moderate. Nothing else on the channel until noon."
thursday="Thursday 6 July. Fog warning from the coast radio at 13:05, repeated at 15:05. The fog signal was started at 13:30 and ran until the next morning; a sailing yacht called at 21:40 to ask where the channel buoys were and was talked through the passage."
friday="Friday 7 July. The technicians came over with the morning boat and replaced the door sensor of the lamp room. Radio check with the harbour office at 11:00, loud and clear."
if launch terminal "keeper@grundskar" 40,30 xfce4-terminal --disable-server --geometry=80x18 \
    --hide-menubar --hide-toolbar --working-directory="$work" -x bash --noprofile \
    --rcfile "$work/bashrc" -i; then
    xdotool type --delay 30 "cat radio-log.txt"
    xdotool key Return
    wait_until 10 "$probe" --find "loud and clear" --pid "$terminal_pid" ||
        fail "terminal: the log was not printed" "$(tail -3 "$work/terminal.log")"
    expect "terminal paragraph of soft-wrapped rows" "$(read_at terminal "repeated at 15:05")" \
        --arg t "$thursday" '.text == $t and .scope == "paragraph"'
    expect "terminal paragraph right above the prompt" "$(read_at terminal "The technicians came")" \
        --arg t "$friday" '.text == $t and .scope == "paragraph"'
    expect "terminal prompt line" "$(read_at terminal "keeper@grundskar:~\$ ")" \
        '.text == "keeper@grundskar:~$"'
    # The view begins with the last of the Monday entry's three rows: the two above it are in
    # the scrollback, which is not read.
    expect "terminal scrollback not read" "$(read_at terminal "${monday:160:8}")" \
        --arg t "${monday:160}" '.text == $t'
    # A double click selects a word with the punctuation after it (a terminal's word
    # characters include "."): words inside the sentence, and inside one row.
    select_word terminal signal "repeated at 15:05"
    select_word terminal buoys "repeated at 15:05" "near the foot of the screen"
    close_app
fi

# --- KDE's editor component (KTextEditor) ------------------------------------------------
# KWrite, its line numbers shown, on the watch notes.
if launch kwrite "The sensor above" 60,40 kwrite "$work/watch-notes.md"; then
    # KTextEditor has no boxes for lines out of view either.
    tall_window kwrite
    editor_tests kwrite
    close_app
fi

# --- A PDF at the size people read in ----------------------------------------------------
# Evince 1240 pixels wide and 960 high (lower than the screen: the page is read in its upper
# part), then zoomed in, fitted to the window's width, two pages side by side, and the first
# page scrolled half out of the view.
evince_reads() { # WHAT
    expect "evince $1: paragraph" "$(read_at evince "takes a little under")" \
        --arg t "$supply" '.text == $t and .scope == "paragraph"'
}
lamp="The lamp room sits at the top of forty-two steps and holds the lantern, the rotating mechanism and the small desk with the logbook. Its glass must be kept clean on the inside at all times, because salt and condensation dim the beam far more than most people expect. Wipe the panes every morning with the soft cloths from the cupboard and a little fresh water, never with the paper towels from the kitchen, which leave scratches."
observations="Observations are made at eight, at two and at eight in the evening. For each one, record the wind direction and force, the visibility, the state of the sea and the cloud cover, using the codes printed on the inside cover of the logbook. Estimate visibility by the marks on the chart pinned beside the window: if you can see the beacon on Yttre Hällen, visibility is more than six nautical miles; if you cannot see the church tower on the mainland, it is less than three."
if launch evince "The supply boat leaves" 20,10 evince "$work/keepers-guide.pdf"; then
    window="$(xdotool search --onlyvisible --pid "$evince_pid" | tail -1)"
    xdotool windowsize --sync "$window" 1240 960 2>/dev/null
    sleep 1
    evince_reads "1240x960"
    xdotool windowfocus --sync "$window" key ctrl+plus sleep 1
    evince_reads "zoomed in"
    xdotool key w sleep 1
    evince_reads "page width"
    xdotool key d sleep 1
    evince_reads "two pages side by side"
    # The first page stands alone on the right; a page down shows the second and the third
    # side by side, each read from a point on its own text.
    xdotool key Next sleep 1
    expect "evince two pages side by side: left page" "$(read_at evince "The lamp room sits")" \
        --arg t "$lamp" '.text == $t and .scope == "paragraph"'
    expect "evince two pages side by side: right page" "$(read_at evince "Observations are made")" \
        --arg t "$observations" '.text == $t and .scope == "paragraph"'
    xdotool key w d ctrl+Home sleep 0.5 key --repeat 4 --delay 100 Down sleep 1
    evince_reads "page scrolled half out of view"
    close_app
fi

# --- Manuals in a browser: Sphinx and DocBook --------------------------------------------
# Chromium on a Sphinx chapter (its note box's title "Note" set inline before the box's
# first paragraph, with ":" after it) and on a DocBook chapter.
note="Note: Write in ink and never tear out a page. A mistake is crossed out with a single line, so that it can still be read, and the correction is written on the next line with your initials."
manual() { # NAME PAGE TEXT: Chromium on PAGE until TEXT is published
    launch "$1" "$3" 0,0 "$here/chromium.sh" "$2"
}
if manual sphinx sphinx-logbook.html "The logbook is the station"; then
    expect "sphinx note box with its inline title" "$(read_at sphinx "Write in ink and never")" \
        --arg t "$note" '.text == $t'
    expect "sphinx note box, from its strong words" "$(read_at sphinx "A mistake is crossed out")" \
        --arg t "$note" '.text == $t'
    expect "sphinx paragraph with inline code" "$(read_at sphinx "Use channel")" \
        '.text == "Warning: A light that goes out during the night is reported to the coast radio at once, before it is written down. Use channel 16 and give the station’s name twice."'
    expect "sphinx section of a numbered heading" "$(read_at sphinx "What to write")" \
        '(.text | startswith("3.1. What to write\n\nNote the time the lamp was lit")) and .scope == "section"'
    close_app
fi
if manual docbook docbook-lamp.html "The lamp of Grundsk"; then
    expect "docbook paragraph with emphasis and a command" "$(read_at docbook "The weight runs down")" \
        '.text == "The weight runs down in a little under five hours, so it is wound at lighting time, at midnight and again towards morning. Turn the crank slowly until the pointer reaches the top mark, then set the brake with the red lever before you let go." and .scope == "paragraph"'
    expect "docbook list item" "$(read_at docbook "Draw the curtains")" \
        '.text == "Draw the curtains of the lamp room in the morning, so that the sun cannot burn through the lenses."'
    expect "docbook note's paragraph" "$(read_at docbook "If the mantle flares")" \
        '.text == "If the mantle flares yellow, close the valve at once and let the vaporiser cool before you try again. A yellow flame blackens the glass in minutes."'
    # The table of contents names the heading first, in a link and its text: the third element
    # holding the words is the heading's text.
    range_options=(--skip 2)
    expect "docbook section of a heading" "$(read_at docbook "Winding the clockwork")" \
        '(.text | startswith("Winding the clockwork\n\nThe weight runs down")) and .scope == "section"'
    range_options=()
    close_app
fi

# --- A web page opened in Writer ---------------------------------------------------------
# Writer imports the page's lists with the bullets of its own symbol font, at private-use
# code points.
cp "$here/documents/packing-list.html" "$work/"
if launch writer_html "The cottage has bedding" 20,10 env SAL_USE_VCLPLUGIN=gtk3 soffice \
    --norestore --nologo -env:UserInstallation="file://$work/libreoffice" \
    --infilter="HTML (StarWriter)" --writer "$work/packing-list.html"; then
    expect "writer_html list item without its bullet" "$(read_at writer_html "Improve your chances")" \
        '.text == "Improve your chances of staying dry with a second pair of boots and thick woollen socks." and .scope == "paragraph"'
    # Ten words dragged over with the mouse, inside one paragraph. Writer's boxes stay where
    # they were before its window was moved until it gets a click: one on the list item first.
    point="$(settled_at writer_html "Improve your chances")" &&
        xdotool mousemove "${point%,*}" "${point#*,}" click 1 sleep 0.5
    from="$(settled_at writer_html "nothing can be bought" 1)" &&
        to="$("$probe" --range "three" --pid "$writer_html_pid" |
            jq -r '"\(.bounds[0][0] + .bounds[1][0] | floor),\(.bounds[0][1] + .bounds[1][1] / 2 | floor)"')" &&
        xdotool mousemove "${from%,*}" "${from#*,}" mousedown 1 sleep 0.2 \
            mousemove "${to%,*}" "${to#*,}" sleep 0.2 mouseup 1 sleep 0.5
    expect "writer_html selection dragged inside a paragraph" "$(read_at writer_html "The cottage has bedding")" \
        '(.text | rtrimstr(" ")) == "nothing can be bought on the island. Pack for three" and .scope == "selection"'
    close_app
fi

# --- GNOME Web and an e-book in Foliate (WebKitGTK) --------------------------------------
# Both publish the page from WebKitGTK's web process, a process of its own.
if launch gnome_web "Old charts are kept" 30,20 epiphany --private-instance \
    "file://$here/pages/article.html"; then
    expect "gnome_web paragraph with links" "$(read_at gnome_web "and anyone may")" \
        '.text == "Old charts are kept in the harbour office next to the list of lights, and anyone may read them." and .scope == "paragraph"'
    expect "gnome_web paragraph with characters outside the basic plane" "$(read_at gnome_web "so code point")" \
        '.text == "Characters outside the basic plane 🙂 and 𝄞 sit in this paragraph, so code point and UTF-16 offsets differ after them."'
    expect "gnome_web list item" "$(read_at gnome_web "Carry a compass")" \
        '.text == "Carry a compass and a paper chart."'
    expect "gnome_web section of a heading with a list" "$(read_at gnome_web "Weather")" \
        '.text == "Weather\n\nFog comes in from the sea on calm summer mornings and lifts by noon.\n\nCheck the forecast before leaving.\n\nCarry a compass and a paper chart.\n\nTell someone ashore when you will be back." and .scope == "section"'
    close_app
fi
if launch gnome_web "Old charts are kept" 30,20 epiphany --private-instance \
    "file://$here/pages/article.html?select=intro,plain"; then
    expect "gnome_web selection over two paragraphs" "$(read_at gnome_web "The outer archipelago")" \
        '.text == "The outer archipelago is a maze of low granite islands, and every pilot learns its channels by heart before taking a boat through them at night.\nSkerra reads the paragraph under the pointer and flashes it word by word." and .scope == "selection"'
    close_app
fi

# Foliate lays the book out in two columns, hyphenated at line ends.
(cd "$here/documents/keepers-guide-epub" && python3 -m zipfile -c "$work/keepers-guide.epub" \
    mimetype META-INF OEBPS)
checks="Every morning, before breakfast, walk through the station in the same order so that nothing is forgotten. The checks take twenty minutes when all is well, and they are the part of the work that the harbourmaster reads most carefully."
if launch foliate "The supply boat leaves" 40,30 foliate "$work/keepers-guide.epub"; then
    expect "foliate paragraph" "$(read_at foliate "takes a little under")" \
        --arg t "$supply" '.text == $t and .scope == "paragraph"'
    expect "foliate paragraph with emphasis" "$(read_at foliate "Use that hour")" \
        --arg t "$outgoing" '.text == $t and .scope == "paragraph"'
    expect "foliate paragraph hyphenated at line ends" "$(read_at foliate "station in the same")" \
        --arg t "$checks" '.text == $t and .scope == "paragraph"'
    expect "foliate section of a heading" "$(read_at foliate "Arriving on the island")" \
        --arg t "Arriving on the island"$'\n\n'"$supply"$'\n\n'"$outgoing" '.text == $t and .scope == "section"'
    expect "foliate list item" "$(read_at foliate "Check that the generator")" \
        '.text == "Check that the generator shed is dry and that the fuel gauge shows more than a quarter."'
    expect "foliate section of a heading with a list" "$(read_at foliate "Daily checks")" \
        --arg t "Daily checks"$'\n\n'"$checks" '(.text | startswith($t + "\n\nRead the thermometer")) and (.text | endswith("record the time of the call.")) and .scope == "section"'
    select_word foliate considerable "takes a little under"
    close_app
fi

echo "documents: $pending pending (not read yet)"
finish
