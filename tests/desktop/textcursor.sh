#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reading at the text cursor, end to end, run inside tests/desktop/session.sh: the real
# `skerra`, the GTK and Qt 6 fixture windows driven from the keyboard with xdotool (Tab to a
# field, arrows to a paragraph, Shift+Control+Right to select), `skerra --read-focus`, and
# what the reader shows read back through the accessibility bus ("Current word").
# With `wayland` (as tests/desktop/wayland.sh runs it, inside weston) Skerra and the
# fixtures are Wayland clients; otherwise they are X11 clients of the session's Xvfb.
# Usage: tests/desktop/textcursor.sh [BUILD_DIR] [wayland]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
mode="${2:-x11}"
desktop_tier "textcursor-$mode" "${1:-}"
source "$(dirname "$0")/skerra-lib.sh"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
require_tools "$skerra" "$probe" "$gtk_fixture" "$qt_fixture"

if [ "$mode" = wayland ]; then
    [ -n "${WAYLAND_DISPLAY:-}" ] || { echo "$tier: no WAYLAND_DISPLAY; run tests/desktop/wayland.sh"; exit 2; }
    gtk_env=(env GDK_BACKEND=wayland)
    qt_env=(env QT_QPA_PLATFORM=wayland)
else
    gtk_env=(env GDK_BACKEND=x11)
    qt_env=(env QT_QPA_PLATFORM=xcb)
fi

has_notice() { "$probe" --find "$1" --pid "$skerra_pid" >/dev/null 2>&1; }

# reads_exactly NAME WORDS...: `skerra --read-focus` shows these words, first to last and
# only these, then the reader goes.
reads_exactly() {
    local name="$1"
    shift
    "$skerra" --read-focus >"$work/command.log" 2>&1
    if ! wait_until 6 has_word; then
        fail "$name" "nothing shown; $(cat "$work/command.log")"
        return
    fi
    watch_words 40 >"$work/seen.txt"
    local expected
    expected="$(printf '%s\n' "$@")"
    if [ "$(cat "$work/seen.txt")" = "$expected" ] ||
        { [ "$(head -n 1 "$work/seen.txt")" = "$1" ] &&
            [ "$(tail -n 1 "$work/seen.txt")" = "${!#}" ] &&
            is_ordered_subsequence "$work/seen.txt" "$@"; }; then
        pass "$name"
    else
        fail "$name" "seen: $(tr '\n' ' ' <"$work/seen.txt")"
    fi
    wait_until 5 panel_hidden
    settle
}

# settle: on Wayland the reader takes the focus when it shows and the compositor gives it
# back when it hides; keys typed before then would go astray.
settle() { if [ "$mode" = wayland ]; then sleep 1; fi; }

# keys KEY...: typed into the focused window, a little apart.
keys() { xdotool key --delay 120 "$@"; sleep 0.3; }

# focused_fixture NAME COMMAND...: starts a fixture (see start_fixture) and gives its window
# the keyboard focus.
focused_fixture() {
    local name="$1"
    shift
    start_fixture "$name" 0,40 "$@" || finish
    if [ "$mode" = x11 ]; then
        # No window manager: the window takes the focus itself, and the pointer rests on its
        # label, away from the text the caret is in.
        local window
        window="$(xdotool search --sync --onlyvisible --pid "$fixture_pid" --name "$(jq -r .title "$work/$name.json")" | head -n 1)"
        read -r lx ly <<<"$(jq -r '.widgets.label.bounds | "\(.[0][0] + 20) \(.[0][1] + 5)"' "$work/$name.json")"
        xdotool mousemove "$lx" "$ly" windowfocus --sync "$window"
    fi
    sleep 0.5
}

paragraph_words() { jq -r ".paragraphs[$2].text" "$work/$1.json"; }

if [ "$mode" = wayland ]; then
    # The keyboard reaches weston's window on the Xvfb screen while the pointer is over it.
    xdotool mousemove 600 400
fi

toggle='{"pushToRead": false, "modifierOnly": false, "wordTickEnabled": false, "readingSpeed": 300, "textCursorShortcut": true}'
start_skerra "$toggle" "${qt_env[@]:1}" || finish
settle
keys Escape
if wait_until 3 panel_hidden; then
    pass "Escape dismisses the welcome sample"
else
    fail "Escape dismisses the welcome sample"
fi
settle

# --- GTK 3: a password field, the caret in a paragraph, a selection ------------------------
focused_fixture gtk "${gtk_env[@]}" "$gtk_fixture"
keys Tab # from the entry, which has the focus first, to the password field
"$skerra" --read-focus
if wait_until 6 has_notice "Protected text field" && ! has_word; then
    pass "GTK: a password field is refused"
else
    fail "GTK: a password field is refused" "$("$probe" --tree --pid "$skerra_pid" 2>&1 | head -c 1500)"
fi
keys Escape
wait_until 3 panel_hidden
settle

keys Tab ctrl+Home Down Down End Left Left # the text view; the second paragraph's first line
# shellcheck disable=SC2046
reads_exactly "GTK: the caret's paragraph is read exactly" $(paragraph_words gtk 1)

keys ctrl+Home Down Down shift+ctrl+Right shift+ctrl+Right shift+ctrl+Right
reads_exactly "GTK: a selection is read as selected" The second paragraph

if [ "$mode" = x11 ]; then
    keys ctrl+End
    xdotool key ctrl+alt+Return
    if wait_until 6 has_word && [ "$(watch_words 20 | tail -n 1)" = "document." ]; then
        pass "X11: Control–Alt–Enter reads at the text cursor"
    else
        fail "X11: Control–Alt–Enter reads at the text cursor"
    fi
    wait_until 5 panel_hidden

    # Nothing marked focused (the keyboard focus went to the root window): the element last
    # seen taking the focus or moving its caret is read.
    keys ctrl+Home Down Down
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    # shellcheck disable=SC2046
    reads_exactly "X11: with no focused window, the last caret seen is read" $(paragraph_words gtk 1)
fi
stop_fixture

# --- Qt 6: the caret in a QTextEdit paragraph ------------------------------------------------
focused_fixture qt "${qt_env[@]}" "$qt_fixture"
# The entry has the focus first: a one-line field reads whole.
# shellcheck disable=SC2046
reads_exactly "Qt 6: a one-line field is read whole" $(jq -r '.widgets.entry.text' "$work/qt.json")
keys Tab Tab ctrl+Home Down Down Right
# shellcheck disable=SC2046
reads_exactly "Qt 6: the caret's paragraph is read exactly" $(paragraph_words qt 1)
stop_fixture

# --- web editor boxes: the caret in a paragraph that ends with a link -----------------------
# The browsers are X11 clients: in the Wayland session they are not among the tier's clients.
# editor_box NAME: the browser on the editing page, its box focused with the caret in its
# first word; the link is read as its words.
editor_box() {
    rm -f "$work/$1.pid"
    "$here/$1.sh" --pid-file "$work/$1.pid" editor.html "?caret=log" >"$work/$1-editor.log" 2>&1 &
    started+=("$!")
    local wrapper=$!
    editor_ready() { [ -s "$work/$1.pid" ] && "$probe" --find "Anyone may add" --pid "$(cat "$work/$1.pid")" >/dev/null 2>&1; }
    if wait_until 60 editor_ready "$1"; then
        # No window manager: the browser's window takes the keyboard focus when told.
        xdotool windowfocus --sync "$(xdotool search --onlyvisible --pid "$(cat "$work/$1.pid")" | tail -n 1)"
        sleep 0.5
        reads_exactly "$1: the caret's paragraph in an editor box reads its link's words" \
            Anyone may add a line to the log that is kept in the office by the jetty
    else
        fail "$1: editing page not published within 60 s" "$(tail -5 "$work/$1-editor.log")"
    fi
    kill "$wrapper" 2>/dev/null
    wait "$wrapper" 2>/dev/null
}
if [ "$mode" = x11 ]; then
    editor_box chromium
    editor_box firefox
fi

# --- Mousepad: the caret deep in a long text -------------------------------------------------
# Read in a window around the caret, with characters outside the BMP all through the text, the
# paragraph and its bounds are those a traced capture, which reads the whole text, finds.
if [ "$mode" = x11 ]; then
    long_notes "$work/long-notes.txt"
    mousepad "$work/long-notes.txt" >"$work/mousepad.log" 2>&1 &
    started+=("$!")
    editor=$!
    if wait_until 30 "$probe" --find "Entry 1. The tide" --pid "$editor"; then
        window="$(xdotool search --onlyvisible --pid "$editor" | tail -1)"
        xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 900 700 \
            windowfocus --sync "$window" sleep 0.3
        # From the empty last line, up to the line of the last entry but one.
        keys ctrl+End Up Up Up Up
        sleep 0.3
        mkdir -p "$work/long-trace"
        windowed="$("$build/cli/skerra-cli" capture --text-cursor 2>&1)"
        whole="$("$build/cli/skerra-cli" capture --text-cursor --trace "$work/long-trace" 2>&1)"
        expect "X11: the caret deep in a long text reads its paragraph as the whole text does" \
            "$(jq -n --argjson a "$windowed" --argjson b "$whole" '{a: $a, b: $b}' 2>&1)" \
            '.a == .b and (.a.text | startswith("Entry 3999. The tide"))'
    else
        fail "X11: Mousepad did not show the long text" "$(tail -3 "$work/mousepad.log")"
    fi
    kill "$editor" 2>/dev/null
    wait "$editor" 2>/dev/null
fi

# --- the session ----------------------------------------------------------------------------
if [ "$mode" = wayland ]; then
    if ! "$skerra" --read >"$work/read.log" 2>&1 && grep -q "needs an X11 session" "$work/read.log"; then
        pass "Wayland: --read answers that pointer reading needs an X11 session"
    else
        fail "Wayland: --read answers that pointer reading needs an X11 session" "$(cat "$work/read.log")"
    fi
    # The X11 shortcut was not started: the keys reach weston, and nothing reads.
    xdotool key ctrl+alt+space
    sleep 1.5
    if panel_hidden; then
        pass "Wayland: Control–Alt–Space is not taken"
    else
        fail "Wayland: Control–Alt–Space is not taken"
        keys Escape
    fi
    # Not one connection to an X server (Xvfb and weston's Xwayland are both there).
    x_sockets="$(ss -xpH | awk '/"(Xvfb|Xwayland)"/ { print $6 }' | sort -u)"
    skerra_peers="$(ss -xpH | awk -v p="pid=$skerra_pid," 'index($0, p) { print $8 }' | sort -u)"
    if [ -n "$skerra_peers" ] && [ -z "$(comm -12 <(echo "$x_sockets") <(echo "$skerra_peers"))" ]; then
        pass "Wayland: skerra makes no X11 connection"
    else
        fail "Wayland: skerra makes no X11 connection" "peers: $(echo $skerra_peers)"
    fi
fi
finish
