#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The GNOME Shell tier, run inside tests/desktop/session.sh: GNOME Shell runs nested in the
# session's Xvfb as a Wayland compositor (on a private system bus with a stand-in login
# manager), with Skerra's extension from the build tree turned on. Skerra and the GTK 3 and
# Qt 6 fixtures are its Wayland clients; the pointer is moved over a paragraph with xdotool
# and Control–Alt–Space pressed: Skerra reads that paragraph, and the shell puts the reader
# where the placement rule says. The extension answers no one but Skerra, and shows nothing
# while Skerra is not running.
# SKERRA_GNOME_SCALE=2 gives the shell's monitor a scale of 2 (in a layout of physical pixels,
# the shell's default): Wayland clients then draw at twice their size, Xwayland ones do not.
# Usage: tests/desktop/gnome.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier gnome "${1:-}"
source "$(dirname "$0")/skerra-lib.sh"
source "$(dirname "$0")/compositor-lib.sh"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
extension="$build/share/gnome-shell/43/skerra@skerra.org"
require_tools "$skerra" "$probe" "$gtk_fixture" "$qt_fixture"
# The system's own Python, which has python3-dbusmock (not one a user put first on PATH).
python=/usr/bin/python3
for tool in gnome-shell "$python"; do
    command -v "$tool" >/dev/null || { echo "$tier: $tool not found (scripts/install-deps.sh desktop)"; exit 2; }
done
"$python" -c 'import dbusmock' 2>/dev/null ||
    { echo "$tier: python3-dbusmock not found (scripts/install-deps.sh desktop)"; exit 2; }
[ -f "$extension/extension.js" ] || { echo "$tier: $extension not built"; exit 2; }
# Beside a failure: Skerra's log, and what the shell said about the extension.
fail_details() {
    [ ! -s "$work/skerra.log" ] || tail -n 6 "$work/skerra.log" | sed 's/^/     log: /'
    [ ! -s "$work/shell.log" ] ||
        grep -iE 'skerra|JS ERROR|stack|\.js:' "$work/shell.log" | tail -n 8 | sed 's/^/     shell: /'
}

# --- the shell ------------------------------------------------------------------------------
# The shell wants a system bus with a login manager on it; a private one carries a stand-in.
dbus-daemon --session --address="unix:path=$work/system_bus_socket" --nofork --nopidfile \
    >"$work/system-bus.log" 2>&1 &
started+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket"
wait_until 10 test -S "$work/system_bus_socket" || { fail "private system bus"; finish; }
"$python" -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
started+=($!)
wait_until 10 gdbus call --system --dest org.freedesktop.login1 --object-path /org/freedesktop/login1 \
    --method org.freedesktop.DBus.Peer.Ping || { fail "stand-in login manager" "$(cat "$work/logind.log")"; finish; }

extensions="$XDG_DATA_HOME/gnome-shell/extensions"
mkdir -p "$extensions"
cp -r "$extension" "$extensions/"
cp -r "$here/gnome/windows@skerra.test" "$extensions/"
socket="wayland-skerra-gnome-$$"
scale="${SKERRA_GNOME_SCALE:-1}"
env -u GDK_BACKEND -u QT_QPA_PLATFORM MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 \
    MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$scale" \
    gnome-shell --nested --wayland --wayland-display="$socket" >"$work/shell.log" 2>&1 &
shell_pid=$!
started+=("$shell_pid")
shell_call() { # shell_call OBJECT_PATH METHOD ARGS...
    local path="$1" method="$2"
    shift 2
    gdbus call --session --dest org.gnome.Shell --object-path "$path" --method "$method" "$@"
}
shell_up() { shell_call /org/gnome/Shell org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion; }
if ! wait_until 60 shell_up; then
    fail "GNOME Shell starts nested" "$(tail -n 20 "$work/shell.log")"
    finish
fi
enable_extension() { shell_call /org/gnome/Shell org.gnome.Shell.Extensions.EnableExtension "$1" | grep -q true; }
windows_up() { shell_call /org/skerra/TestWindows org.skerra.TestWindows.Windows; }
if ! enable_extension skerra@skerra.org || ! enable_extension windows@skerra.test ||
    ! wait_until 10 windows_up; then
    fail "the extensions turn on" "$(tail -n 20 "$work/shell.log")"
    finish
fi
# The shell starts in its overview; the pointer rests on the shell's window on the X server,
# so that keys typed with xdotool reach it.
xdotool mousemove 512 400
sleep 1
xdotool key Escape
export WAYLAND_DISPLAY="$socket"

windows() { shell_call /org/skerra/TestWindows org.skerra.TestWindows.Windows | sed -E "s/^\('(.*)',\)$/\1/"; }
eye() { shell_call /org/skerra/ShellEye org.skerra.ShellEye.Pointer; }

# --- nothing while Skerra is not running ------------------------------------------------------
if eye >"$work/eye.out" 2>&1; then
    fail "the extension shows nothing while Skerra is not running" "$(cat "$work/eye.out")"
else
    pass "the extension shows nothing while Skerra is not running"
fi

# A stranger holding Skerra's bus name is not answered either: the shell checks the program.
"$python" - >"$work/stranger.out" 2>&1 <<'PY'
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
              'RequestName', GLib.Variant('(su)', ('org.skerra.Skerra', 4)), None,
              Gio.DBusCallFlags.NONE, -1)
# The shell looks at the new owner once it sees the name; give it that moment.
GLib.usleep(1500000)
try:
    bus.call_sync('org.gnome.Shell', '/org/skerra/ShellEye', 'org.skerra.ShellEye', 'Pointer',
                  None, None, Gio.DBusCallFlags.NONE, 3000)
    print('answered')
except GLib.Error as error:
    print(error.message)
    sys.exit(1)
PY
if [ $? -ne 0 ] && grep -q 'not answering it' "$work/shell.log"; then
    pass "the extension does not answer another program holding Skerra's name"
else
    fail "the extension does not answer another program holding Skerra's name" \
        "$(cat "$work/stranger.out")"
fi

start_wayland_skerra

# --- no one but Skerra ----------------------------------------------------------------------
if eye >"$work/eye.out" 2>&1 || ! grep -q AccessDenied "$work/eye.out"; then
    fail "the extension refuses every caller but Skerra" "$(cat "$work/eye.out")"
else
    pass "the extension refuses every caller but Skerra"
fi
ignores_stranger_shortcut false

# --- GTK 3 on Wayland -----------------------------------------------------------------------
reads_gtk3_wayland

# --- Qt 6 on Wayland ------------------------------------------------------------------------
if start_window_fixture qt QT_QPA_PLATFORM=wayland "$qt_fixture"; then
    # Qt's decorations: a border as wide on the left, right and bottom, the title bar on top.
    read -r ox oy <<<"$(window_of "$fixture_pid" | jq -r --argjson size "$(jq -c .window "$work/qt.json")" '
        .frame as [$x, $y, $w, $h] | (($w - $size[1][0] * $s) / 2) as $border |
        "\($x + $border) \($y + $h - $size[1][1] * $s - $border)"' --argjson s "$scale")"
    read -r px py <<<"$(paragraph_point "$work/qt.json" 1 "$ox" "$oy")"
    reads_paragraph "Qt 6 (Wayland)" "$work/qt.json" 1 "$px" "$py"
    stop_fixture
fi

# --- GTK 4 on Wayland: GNOME's text editor -------------------------------------------------
reads_gtk4_editor

# --- Qt 5 on Wayland: FeatherPad ------------------------------------------------------------
reads_qt5_editor

# --- GTK 3 through Xwayland -----------------------------------------------------------------
# The shell's X server for X11 clients, as it announced it, with the key it keeps in the
# runtime folder; its screen is the shell's layout.
xwayland="$(grep -oE 'Using public X11 display :[0-9]+' "$work/shell.log" | grep -oE ':[0-9]+$' | head -n 1)"
if [ -z "$xwayland" ]; then
    fail "GNOME Shell offers an X11 display" "$(grep -i xwayland "$work/shell.log" | tail -n 3)"
elif start_window_fixture xwayland DISPLAY="$xwayland" GDK_BACKEND=x11 \
    XAUTHORITY="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)" "$gtk_fixture"; then
    read -r px py <<<"$(paragraph_point "$work/xwayland.json" 1 0 0 1)"
    reads_paragraph "GTK 3 (Xwayland)" "$work/xwayland.json" 1 "$px" "$py"
    stop_fixture
fi

# --- push to read: the shell tells the release -----------------------------------------------
kill "$skerra_pid" 2>/dev/null
wait "$skerra_pid" 2>/dev/null
start_wayland_skerra true
if start_window_fixture held GDK_BACKEND=wayland "$gtk_fixture"; then
    read -r ox oy <<<"$(window_of "$fixture_pid" | jq -r '"\(.buffer[0]) \(.buffer[1])"')"
    read -r px py <<<"$(paragraph_point "$work/held.json" 1 "$ox" "$oy")"
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool keydown ctrl+alt+space
    if wait_until 5 has_word && sleep 1.5 && panel_shown; then
        pass "push to read: reads while the shortcut is held"
    else
        fail "push to read: reads while the shortcut is held"
    fi
    xdotool keyup space
    xdotool keyup ctrl+alt
    if wait_until 3 panel_hidden; then
        pass "push to read: releasing the shortcut dismisses the reader"
    else
        fail "push to read: releasing the shortcut dismisses the reader"
    fi
    stop_fixture
fi

finish
