#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The KWin tier, run inside tests/desktop/session.sh: KWin runs nested in the session's Xvfb
# as a Wayland compositor with Xwayland, and Skerra, started as its Wayland client, loads its
# script into it. The GTK 3, Qt 6 and GTK 4 windows as Wayland clients and a GTK 3 window
# through Xwayland: the pointer is moved over a paragraph with xdotool and Control–Alt–Space
# pressed; Skerra reads that paragraph and KWin puts the reader where the placement rule says.
# The script is loaded only while Skerra runs and tells Skerra's own connection alone.
# Usage: tests/desktop/kwin.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier kwin "${1:-}"
source "$(dirname "$0")/skerra-lib.sh"
source "$(dirname "$0")/compositor-lib.sh"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
require_tools "$skerra" "$probe" "$gtk_fixture" "$qt_fixture"
command -v kwin_wayland >/dev/null ||
    { echo "$tier: kwin_wayland not found (scripts/install-deps.sh desktop)"; exit 2; }
fail_details() {
    [ ! -s "$work/skerra.log" ] || tail -n 6 "$work/skerra.log" | sed 's/^/     log: /'
    [ ! -s "$work/kwin.log" ] ||
        grep -iE 'skerra|js:|error' "$work/kwin.log" | grep -v SKERRA-WINDOWS | tail -n 6 |
        sed 's/^/     kwin: /'
}

# --- KWin -----------------------------------------------------------------------------------
# The installed binary carries a file capability these machines refuse to execute; a copy
# without it runs.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
socket="wayland-skerra-kwin-$$"
# KWin starts the program it is given once its X server is up, with that server in DISPLAY
# and XAUTHORITY: it writes them down for the Xwayland client below.
printf '#!/bin/sh\nprintf "%%s\\n" "$DISPLAY" "$XAUTHORITY" >"%s.partial" && mv "%s.partial" "%s"\n' \
    "$work/xwayland.env" "$work/xwayland.env" "$work/xwayland.env" >"$work/tell-x11.sh"
chmod +x "$work/tell-x11.sh"
env -u GDK_BACKEND -u QT_QPA_PLATFORM "$work/kwin_wayland" --x11-display "$DISPLAY" \
    --socket "$socket" --width 1024 --height 768 --xwayland "$work/tell-x11.sh" \
    >"$work/kwin.log" 2>&1 &
started+=($!)
kwin_scripting() { # kwin_scripting METHOD ARGS...
    local method="$1"
    shift
    gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method "org.kde.kwin.Scripting.$method" "$@"
}
if ! wait_until 30 kwin_scripting isScriptLoaded nothing; then
    fail "KWin starts nested" "$(tail -n 20 "$work/kwin.log")"
    finish
fi
export WAYLAND_DISPLAY="$socket"
logical_layout=true

# The windows, as a one-shot script prints them into KWin's log.
windows() {
    local serial
    serial="$(date +%s%N)"
    local name="skerra-test-windows-$serial"
    local marker="SKERRA-WINDOWS-$serial"
    cat >"$work/$name.js" <<JS
function box(r) { return [r.x, r.y, r.width, r.height]; }
print("$marker " + JSON.stringify(workspace.clientList().map(function (w) {
    return {id: w.stackingOrder + 1, title: w.caption, pid: w.pid, above: w.keepAbove, x11: w.windowId > 0,
            frame: box(w.frameGeometry), buffer: box(w.bufferGeometry)};
})));
JS
    kwin_scripting loadScript "$work/$name.js" "$name" >/dev/null
    kwin_scripting start >/dev/null
    wait_until 5 grep -q "$marker " "$work/kwin.log"
    kwin_scripting unloadScript "$name" >/dev/null
    grep -m 1 "js: $marker " "$work/kwin.log" | sed "s/^js: $marker //"
}
eye_loaded() { kwin_scripting isScriptLoaded skerra-eye | grep -q true; }

# --- the script only while Skerra runs, for Skerra alone --------------------------------------
if eye_loaded; then
    fail "no script of Skerra's is loaded while Skerra is not running"
else
    pass "no script of Skerra's is loaded while Skerra is not running"
fi
# Push to read is on, as a user coming from an X11 session may have left it: KWin tells no
# releases, so the shortcut toggles all the same.
start_wayland_skerra true
owner="$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetNameOwner org.skerra.Skerra | grep -oE ':[0-9.]+')"
script="$XDG_RUNTIME_DIR/skerra/kwin-eye.js"
if eye_loaded && grep -qF "const skerra = '$owner';" "$script" &&
    [ "$(stat -c %a "$(dirname "$script")")" = 700 ]; then
    pass "Skerra loads its script, addressed to its own connection $owner"
else
    fail "Skerra loads its script, addressed to its own connection $owner" \
        "$(grep -m 1 'const skerra' "$script" 2>&1)"
fi
ignores_stranger_shortcut true
answer="$(gdbus call --session --dest org.skerra.Skerra --object-path /org/skerra/Skerra \
    --method org.skerra.Skerra.EyeReaderPlacement 'Skerra Reader' 2>&1)"
if [ "$answer" = "(false, 0, 0)" ]; then
    pass "a placement question from another client gets no answer"
else
    fail "a placement question from another client gets no answer" "$answer"
fi

# --- GTK 3 on Wayland -----------------------------------------------------------------------
# KWin decorates the windows itself.
reads_gtk3_wayland

# --- Qt 6 on Wayland ------------------------------------------------------------------------
if start_window_fixture qt QT_QPA_PLATFORM=wayland "$qt_fixture"; then
    read -r ox oy <<<"$(window_of "$fixture_pid" | jq -r '"\(.buffer[0]) \(.buffer[1])"')"
    read -r px py <<<"$(paragraph_point "$work/qt.json" 1 "$ox" "$oy")"
    reads_paragraph "Qt 6 (Wayland)" "$work/qt.json" 1 "$px" "$py"
    stop_fixture
fi

# --- GTK 4 on Wayland: GNOME's text editor -------------------------------------------------
reads_gtk4_editor

# --- Qt 5 on Wayland: FeatherPad ------------------------------------------------------------
reads_qt5_editor

# --- GTK 3 through Xwayland -----------------------------------------------------------------
# KWin's X server for X11 clients, as it told the program it started; its screen is KWin's
# layout.
xwayland=""
xauthority=""
wait_until 10 test -s "$work/xwayland.env"
{ read -r xwayland; read -r xauthority; } <"$work/xwayland.env" 2>/dev/null
if [ -z "$xwayland" ]; then
    fail "KWin offers an X11 display" "$(grep -i xwayland "$work/kwin.log" | tail -n 3)"
elif start_window_fixture xwayland DISPLAY="$xwayland" GDK_BACKEND=x11 XAUTHORITY="$xauthority" \
    "$gtk_fixture"; then
    # The fixture wrote its report before KWin placed its window: its places are taken
    # relative to its window and moved to where the window is now on KWin's X server.
    x11_window="$(DISPLAY="$xwayland" XAUTHORITY="$xauthority" xdotool search --onlyvisible --pid "$fixture_pid" | tail -n 1)"
    # KWin may still move the window it just mapped: its place is read until it holds still.
    x11_place() { DISPLAY="$xwayland" XAUTHORITY="$xauthority" xdotool getwindowgeometry --shell "$x11_window"; }
    place="$(x11_place)"
    for _ in $(seq 1 20); do
        sleep 0.25
        [ "$(x11_place)" = "$place" ] && break
        place="$(x11_place)"
    done
    eval "$place"
    read -r ox oy <<<"$(jq -r --argjson x "$X" --argjson y "$Y" '"\($x - .window[0][0]) \($y - .window[0][1])"' "$work/xwayland.json")"
    read -r px py <<<"$(paragraph_point "$work/xwayland.json" 1 "$ox" "$oy" 1)"
    reads_paragraph "GTK 3 (Xwayland)" "$work/xwayland.json" 1 "$px" "$py"
    stop_fixture
fi

# --- gone with Skerra -----------------------------------------------------------------------
gdbus call --session --dest org.skerra.Skerra --object-path /org/skerra/Skerra \
    --method org.skerra.Skerra.Quit >/dev/null 2>&1
if wait_until 10 eval '! kill -0 "$skerra_pid" 2>/dev/null' && ! eye_loaded; then
    pass "Skerra's script is unloaded when Skerra ends"
else
    fail "Skerra's script is unloaded when Skerra ends"
fi

finish
