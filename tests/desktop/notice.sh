#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notices that say why an application shows no text, run inside tests/desktop/session.sh:
# applications are started as a menu starts them (none of the accessibility variables or
# flags the other tiers set), and what the reader says over each is read back through the
# accessibility bus. A Qt 6 window started while the desktop's accessibility switch was off
# (restart it once; after the restart it is read), Chromium started before it without its
# accessibility option (restart it once), xmessage (no accessibility support
# at all), and, through skerra-cli, a session whose accessibility service cannot be reached.
# Usage: tests/desktop/notice.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier notice "$@"
source "$(dirname "$0")/skerra-lib.sh"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
cli="$build/cli/skerra-cli"
require_tools "$skerra" "$probe" "$qt_fixture" "$cli"
command -v xmessage >/dev/null || { fail "xmessage not found (x11-utils)"; finish; }

switch() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<$1>" >/dev/null
}
# As a menu starts them: none of what the desktop session exports for the other tiers.
as_started() { env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u ACCESSIBILITY_ENABLED -u NO_AT_BRIDGE "$@"; }
point_of() { jq -r '"\(.[0][0] + .[1][0] / 2 | floor) \(.[0][1] + .[1][1] / 2 | floor)"' <<<"$1"; }
# The reader's text that mentions TEXT, read through the accessibility bus.
notice_text() { "$probe" --find "$1" --pid "$skerra_pid" 2>/dev/null | jq -r '.name // empty'; }
has_notice() { [ -n "$(notice_text "$1")" ]; }

start_qt() {
    rm -f "$work/qt.json"
    as_started "$qt_fixture" --report "$work/qt.json" --position 0,40 >"$work/qt.log" 2>&1 &
    qt_pid=$!
    started+=("$qt_pid")
    wait_until 20 test -s "$work/qt.json" || { fail "the Qt window did not report" "$(cat "$work/qt.log")"; finish; }
}

# press_over X Y: points there, presses the shortcut and waits for the reader.
press_over() {
    panel_hidden || { xdotool key Escape; wait_until 3 panel_hidden; }
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool key ctrl+alt+space
    wait_until 8 panel_shown
}

# expect_notice NAME TITLE STEP: the reader shows TITLE, and a text naming the application
# and STEP.
expect_notice() {
    local title step
    if wait_until 8 has_notice "$2"; then
        title="$(notice_text "$2")"
        step="$(notice_text "$3")"
        if [ -n "$step" ]; then
            pass "$1"
        else
            fail "$1" "title '$title'; no text says '$3': $("$probe" --tree --pid "$skerra_pid" 2>&1 | head -c 1500)"
        fi
    else
        fail "$1" "$("$probe" --tree --pid "$skerra_pid" 2>&1 | jq -c '[.elements[]? | select(.name != "") | .name]' 2>/dev/null | head -c 1500)"
    fi
}

# --- the desktop as a user has it: the switch off, applications started from a menu -------
switch false
start_qt
read -r qx qy <<<"$(point_of "$(jq -c '.paragraphs[0].firstLine' "$work/qt.json")")"
qt_paragraph="$(jq -r '.paragraphs[0].text' "$work/qt.json")"
as_started xmessage -geometry 360x120+760+600 "A plain X11 window with no accessibility." \
    >"$work/xmessage.log" 2>&1 &
xmessage_pid=$!
started+=("$xmessage_pid")
# xmessage sets no _NET_WM_PID: it is found by its class.
wait_until 10 sh -c "xdotool search --onlyvisible --class xmessage >/dev/null" ||
    fail "xmessage did not show" "$(cat "$work/xmessage.log")"
read -r mx my <<<"880 640"
# Chromium without its accessibility option (only what running here needs: no sandbox for
# root, no GPU, a throw-away profile).
profile="$work/chromium-profile"
as_started chromium --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
    --disable-background-networking --disable-component-update --disable-sync \
    --disable-dev-shm-usage --password-store=basic --ozone-platform=x11 --test-type \
    --user-data-dir="$profile" --window-position=0,400 --window-size=700,380 \
    "file://$(realpath "$here/pages/article.html")" >"$work/chromium.log" 2>&1 &
chromium_pid=$!
started+=("$chromium_pid")
# Chromium reads the switch as it starts: its window up, it has read it off.
chromium_shown() { [ -n "$(xdotool search --onlyvisible --class chromium 2>/dev/null)" ]; }
wait_until 60 chromium_shown ||
    fail "Chromium did not show its window" "$(tail -n 5 "$work/chromium.log")"

# The reader publishes its own texts for this test to read them (its own switch is the test's
# eye, not the applications').
mkdir -p "$XDG_CONFIG_HOME/skerra"
printf '%s\n' '{"pushToRead": false, "modifierOnly": false, "wordTickEnabled": false, "readingSpeed": 100}' \
    >"$XDG_CONFIG_HOME/skerra/preferences.json"
env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$skerra" >"$work/skerra.log" 2>&1 &
skerra_pid=$!
wait_until 20 has_word || { fail "skerra did not start with its sample" "$(cat "$work/skerra.log")"; finish; }
xdotool key Escape
wait_until 3 panel_hidden

# Accessibility goes on after the Qt window and Chromium started.
switch true

# --- Qt started before the switch: restart it once ----------------------------------------
if press_over "$qx" "$qy"; then
    expect_notice "a Qt window started before accessibility: the notice names it and says restart once" \
        "Restart skerra-qt-fixture once" "skerra-qt-fixture and start it again"
else
    fail "the reader shows over the Qt window"
fi
# The notice waits to be read: it is still there after the plain notice would have gone.
sleep 3
if panel_shown && has_notice "Restart skerra-qt-fixture once"; then
    pass "the notice stays until it is dismissed"
else
    fail "the notice stays until it is dismissed"
fi

# --- an X11 client without accessibility ---------------------------------------------------
if press_over "$mx" "$my"; then
    expect_notice "xmessage: the notice says it publishes no text at all" \
        "xmessage publishes no text" "Read clipboard"
else
    fail "the reader shows over xmessage"
fi

# --- Chromium started before the switch, without its accessibility option ------------------
if chromium_shown; then
    sleep 3 # the page is laid out
    if press_over 350 600; then
        expect_notice "Chromium started before accessibility: the notice names it and says restart once" \
            "hromium once" "start it again"
    else
        fail "the reader shows over Chromium"
    fi
fi
xdotool key Escape
wait_until 3 panel_hidden

# --- the step works: the Qt window restarted is read ---------------------------------------
kill "$qt_pid" 2>/dev/null
wait "$qt_pid" 2>/dev/null
start_qt
sleep 1
word=""
if press_over "$qx" "$qy" && wait_until 5 has_word; then word="$(current_word)"; fi
# shellcheck disable=SC2086
if [ -n "$word" ] && printf '%s\n' $qt_paragraph | grep -qxF -- "$word"; then
    pass "after the restart the Qt window's paragraph is read"
else
    fail "after the restart the Qt window's paragraph is read" "word: '$word'; paragraph: $qt_paragraph"
fi
xdotool key Escape

# --- no accessibility service: the permission case names the application -----------------
out="$(env -u AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    "$cli" capture --at "$mx,$my" 2>&1)"
if jq -e '.error == "permission" and .diagnosis.kind == "noAccessibility" and
        .diagnosis.name == "xmessage"' <<<"$out" >/dev/null 2>&1; then
    pass "without an accessibility service the failure names the application"
else
    fail "without an accessibility service the failure names the application" "$out"
fi

finish
