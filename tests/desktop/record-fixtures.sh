#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records the AT-SPI fixtures under tests/data/atspi/ from the real applications, run inside
# tests/desktop/session.sh: each is `skerra-cli capture --at X,Y --record FILE` at a point
# the application's own geometry gives (or, for an editable element, `--text-cursor`), one per
# toolkit behaviour the unit tests replay.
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

# record NAME X,Y|text-cursor [OPTIONS...]: records the capture at the point (or at the
# focused element's text cursor) into NAME.json.
record() {
    local name="$1" at="$2" answer where=(--at "$2")
    shift 2
    [ "$at" != text-cursor ] || where=(--text-cursor)
    answer="$("$cli" capture "${where[@]}" --record "$out/$name.json" "$@" 2>&1)"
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

# browser NAME [QUERY]: the browser on the reading page, until it ends; a paragraph with a
# link, and one with characters outside the Basic Multilingual Plane; in Firefox, also the
# section of a heading over that paragraph and a list, whose items are embedded objects in the
# list's text. With QUERY (a selection made by the page), only the selection over the
# paragraph with links, read at that paragraph.
browser() {
    rm -f "$work/$1.pid"
    "$here/$1.sh" --pid-file "$work/$1.pid" article.html ${2:+"$2"} >"$work/$1.log" 2>&1 &
    started+=("$!")
    local wrapper=$!
    page_ready() { [ -s "$work/$1.pid" ] && "$probe" --find "Skerra reads the paragraph" --pid "$(cat "$work/$1.pid")"; }
    rect() { "$probe" --find "$2" --pid "$(cat "$work/$1.pid")" | jq -c '.bounds'; }
    if ! wait_until 60 page_ready "$1"; then
        fail "$1: reading page not published within 60 s" "$(tail -5 "$work/$1.log")"
    elif [ -n "${2:-}" ]; then
        record "$1-selection" "$(start "$(rect "$1" "harbour office")")"
    else
        record "$1-links" "$(start "$(rect "$1" "harbour office")")"
        # Chromium counts code points, so its answers do not tell the two apart.
        [ "$1" = chromium ] || record "$1-astral" "$(start "$(rect "$1" "Characters outside")")"
        [ "$1" = chromium ] || record "$1-section" "$(start "$(rect "$1" "Charts and lights")")"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}
browser chromium
browser firefox
browser chromium "?select=linked,linked"
browser firefox "?select=linked,linked"

# editor NAME: the browser on the editing page, its editor box focused with the caret in its
# text; the capture at the text cursor reads the box's paragraph, whose text ends with a link.
# In Chromium, also the capture at the box's first word, where its hit test ends in the box.
editor() {
    rm -f "$work/$1.pid"
    "$here/$1.sh" --pid-file "$work/$1.pid" editor.html "?caret=log" >"$work/$1-editor.log" 2>&1 &
    started+=("$!")
    local wrapper=$! window
    editor_ready() { [ -s "$work/$1.pid" ] && "$probe" --find "Anyone may add" --pid "$(cat "$work/$1.pid")"; }
    if wait_until 60 editor_ready "$1"; then
        # No window manager: the browser's window takes the keyboard focus when told.
        window="$(xdotool search --onlyvisible --pid "$(cat "$work/$1.pid")" | tail -n 1)"
        xdotool windowfocus --sync "$window"
        sleep 0.5
        record "$1-editor" text-cursor
        if [ "$1" = chromium ]; then
            record "$1-editor-pointer" "$(start "$("$probe" --find "Anyone may add" --pid "$(cat "$work/$1.pid")" | jq -c '.bounds')")"
        fi
    else
        fail "$1: editing page not published within 60 s" "$(tail -5 "$work/$1-editor.log")"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}
editor chromium
editor firefox

# [lines_below=N] [flat_from=LINE] [moved_to=X,Y] document NAME TEXT POINT_TEXT COMMAND...:
# the application, until it ends, once it publishes TEXT; the capture on the first characters of POINT_TEXT,
# from its own boxes, or N lines of their height below them (where the application places
# every block's first line on the first). With flat_from, the boxes are flat at the top of
# their line and moved right by a border: the first character's box is moved left by as much
# as that of LINE, the text's first line, lies right of the text's edge, and made 16 tall.
# Boxes given only relative to the window (GTK 4) are placed through the X window, inside the
# shadow margins it states (_GTK_FRAME_EXTENTS: left, right, top, bottom). With moved_to=X,Y
# the window is moved there first, away from the screen's corner.
document() {
    local name="$1" text="$2" at="$3" pid box
    shift 3
    command -v "$1" >/dev/null || command -v "$2" >/dev/null ||
        { echo "skip $name: not installed"; return; }
    "$@" >"$work/$name.log" 2>&1 &
    started+=("$!")
    local wrapper=$!
    if wait_until 60 "$probe" --find "$text"; then
        pid="$("$probe" --find "$text" | jq -r .processID)"
        if [ -n "${moved_to:-}" ]; then
            xdotool windowmove --sync "$(xdotool search --onlyvisible --pid "$pid" | tail -1)" \
                "${moved_to%,*}" "${moved_to#*,}" 2>/dev/null
        fi
        sleep 1 # laid out
        if [ -n "${flat_from:-}" ]; then
            local border
            border="$("$probe" --range "$flat_from" --pid "$pid" --first-character | jq '.bounds[0][0]')"
            border=$((border - $("$probe" --find "$flat_from" --pid "$pid" | jq '.bounds[0][0]')))
            box="$("$probe" --range "$at" --pid "$pid" --first-character |
                jq -c --argjson border "$border" '[[.bounds[0][0] - $border, .bounds[0][1]], [.bounds[1][0], 16]]')"
        else
            box="$("$probe" --range "$at" --pid "$pid")"
            # GTK 4 answers screen boxes now and then with stray values (a width in the millions).
            if ! jq -e '.bounds != null and .bounds[1][0] < 5000 and .bounds[1][1] < 500' \
                <<<"$box" >/dev/null; then
                local window origin margins
                window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)"
                origin="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF}
                    /Absolute upper-left Y/ {y=$NF} END {print "[" x "," y "]"}')"
                margins="$(xprop -id "$window" _GTK_FRAME_EXTENTS | awk -F' = ' 'NF == 2 {print "[" $2 "]"}')"
                box="$(jq -c --argjson o "$origin" --argjson m "${margins:-[0,0,0,0]}" \
                    '{bounds: [[.windowBounds[0][0] + $o[0] + $m[0], .windowBounds[0][1] + $o[1] + $m[2]],
                        .windowBounds[1]]}' <<<"$box")"
            fi
            box="$(jq -c .bounds <<<"$box")"
        fi
        record "$name" "$(jq -r --argjson below "${lines_below:-0}" \
            '"\(.[0][0] + 3 | floor),\(.[0][1] + .[1][1] * ($below + 0.5) | floor)"' <<<"$box")"
        kill "$pid" 2>/dev/null
    else
        fail "$name: \"$text\" not published within 60 s" "$(tail -3 "$work/$name.log")"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}
documents="$here/documents"
cp "$documents"/keepers-guide.pdf "$documents"/keepers-guide.fodt "$documents"/watch-notes.md "$work"/
# A printed page (Evince, GTK 3): paragraphs from the line boxes.
document evince-page "The supply boat leaves" "takes a little under" evince "$work/keepers-guide.pdf"
# A word processor's paragraph (LibreOffice Writer): its layout's hyphens in the text.
libreoffice_profile "$work/libreoffice"
document writer-paragraph "This guide is written" "collects what the older" \
    env SAL_USE_VCLPLUGIN=gtk3 soffice --norestore --nologo \
    -env:UserInstallation="file://$work/libreoffice" --writer "$work/keepers-guide.fodt"
# A tabbed editor (Geany: Scintilla in a GTK 3 notebook, whose hidden pages have no box).
document geany-notebook "The sensor above" "The sensor above" geany --new-instance --no-session \
    --no-plugins --config="$work/geany" "$work/watch-notes.md"
# A Qt 5 plain-text view (FeatherPad): offsets in the block of text, and the lines the long
# blocks above the point wrap into, from the boxes of their last characters asked all at once.
# Each block's first line reports the view's first: the point is set 8 lines down, where the
# third block shows at FeatherPad's first window size (two blocks of three lines above it).
cat >"$work/lamp-notes.txt" <<'TEXT'
The lamp is lit half an hour before sunset and put out half an hour after sunrise; write both times in the log, with the weather and the state of the sea, before you do anything else on the watch.

The generator is started by hand every Sunday at noon and run for twenty minutes under load, whether or not the mains failed during the week, and the fuel left is read off the gauge and noted.

Visitors may climb the tower only with a keeper beside them.
TEXT
lines_below=8 document qt5-blocks "The lamp is lit" "Visitors may climb" \
    featherpad --standalone "$work/lamp-notes.txt"
# KDE's editor component (KWrite: KTextEditor, its line numbers shown): the offset 0 at every
# point, and character boxes flat and moved right by the line-number border.
flat_from="# Watch notes" document kwrite-flat-boxes "The sensor above" "The sensor above" \
    kwrite "$work/watch-notes.md"
# A terminal (VTE: xfce4-terminal, 80 by 18) that printed the radio log: the prompt right
# after its last line is a paragraph of its own, and a selection's rows are reported shifted
# by the rows scrolled out above the view.
# terminal_point TEXT [DX]: a point on the first characters of TEXT (DX into them, default 3).
terminal_point() {
    "$probe" --range "$1" --pid "$terminal_pid" |
        jq -r --argjson dx "${2:-3}" '"\(.bounds[0][0] + $dx | floor),\(.bounds[0][1] + .bounds[1][1] / 2 | floor)"'
}
if command -v xfce4-terminal >/dev/null; then
    printf '%s\n' "PS1='keeper@grundskar:~\$ '" >"$work/bashrc"
    cp "$documents/radio-log.txt" "$work/"
    xfce4-terminal --disable-server --geometry=80x18 --hide-menubar --hide-toolbar \
        --working-directory="$work" -x bash --noprofile --rcfile "$work/bashrc" -i \
        >"$work/terminal.log" 2>&1 &
    started+=("$!")
    terminal=$!
    if wait_until 60 "$probe" --find "keeper@grundskar"; then
        terminal_pid="$("$probe" --find "keeper@grundskar" | jq -r .processID)"
        xdotool type --delay 30 "cat radio-log.txt"
        xdotool key Return
        if wait_until 10 "$probe" --find "loud and clear" --pid "$terminal_pid"; then
            record terminal-prompt "$(terminal_point "The technicians came")"
            # A double click selects a word; the capture in its paragraph reads the selection.
            # One that the terminal took as two single clicks selects nothing: once more.
            point="$(terminal_point "signal" 8)"
            at="$(terminal_point "repeated at 15:05")"
            for _ in 1 2; do
                xdotool mousemove "${point%,*}" "${point#*,}" click --repeat 2 --delay 100 1 sleep 0.5
                "$cli" capture --at "$at" | jq -e '.scope == "selection"' >/dev/null 2>&1 && break
            done
            record terminal-selection "$at"
        else
            fail "terminal: the log was not printed" "$(tail -3 "$work/terminal.log")"
        fi
        kill "$terminal_pid" 2>/dev/null
    else
        fail "terminal: no prompt published within 60 s" "$(tail -3 "$work/terminal.log")"
    fi
    kill "$terminal" 2>/dev/null
    wait "$terminal" 2>/dev/null
fi
# GTK 4 (gnome-text-editor) under a compositing window manager, as on a desktop: boxes only
# relative to the window, inside its decorations' shadow, and no offset at a point.
xfwm4 --compositor=on --vblank=off >"$work/xfwm4.log" 2>&1 &
started+=("$!")
window_manager=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
# text_cursor NAME TEXT COMMAND...: the text cursor put into TEXT by a click on its first
# line, two characters in, and the pointer taken away; the capture at the text cursor.
text_cursor() {
    local name="$1" text="$2" pid box
    shift 2
    "$@" >"$work/$name.log" 2>&1 &
    started+=("$!")
    if wait_until 60 "$probe" --find "$text"; then
        pid="$("$probe" --find "$text" | jq -r .processID)"
        sleep 1 # laid out
        box="$("$probe" --range "$text" --pid "$pid" | jq -c .bounds)"
        xdotool mousemove "$(jq -r '.[0][0] + 2 | floor' <<<"$box")" \
            "$(jq -r '.[0][1] + .[1][1] / 2 | floor' <<<"$box")" click 1 sleep 0.3 \
            key Home Right Right mousemove 1200 780 sleep 0.5
        record "$name" text-cursor
        kill "$pid" 2>/dev/null
    else
        fail "$name: $text not published within 60 s" "$(tail -3 "$work/$name.log")"
    fi
}
if wait_until 10 wm_ready; then
    moved_to=60,40 document gtk4-window-boxes "The sensor above" "The sensor above" \
        gnome-text-editor --standalone "$work/watch-notes.md"
else
    fail "xfwm4 did not start" "$(tail -3 "$work/xfwm4.log")"
fi
kill "$window_manager" 2>/dev/null
wait "$window_manager" 2>/dev/null
# Mousepad's text cursor under an xfwm4 started before it, as a desktop starts it: xfwm4 lists
# a window of its own on the bus, ahead of the applications, active and empty. The focused
# element is that of the active window that holds one. (xfwm4 keeps its window active only
# when it starts on a display without windows.)
kill "${gtk3_pid:-}" "${qt6_pid:-}" 2>/dev/null
wait "${gtk3_pid:-}" "${qt6_pid:-}" 2>/dev/null
xfwm4 --compositor=on --vblank=off >"$work/xfwm4.log" 2>&1 &
started+=("$!")
window_manager=$!
if wait_until 10 wm_ready; then
    text_cursor mousepad-xfwm4-caret "The sensor above" mousepad "$work/watch-notes.md"
else
    fail "xfwm4 did not start again" "$(tail -3 "$work/xfwm4.log")"
fi
kill "$window_manager" 2>/dev/null
wait "$window_manager" 2>/dev/null
finish
