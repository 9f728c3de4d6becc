#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a headless X11 desktop made for it alone: Xvfb (1280x800, no TCP), a
# private D-Bus session and the accessibility bus, switched on so that Qt and Chromium
# publish their trees too. No window manager: the applications set _NET_WM_PID themselves
# and unmanaged top-level windows stack as children of the root window.
# With --plain the desktop is the one most users have: the accessibility switch stays off
# and none of the variables that make toolkits publish their trees is set.
# Everything the desktop started is ended when the command ends, however it ends.
# Usage: tests/desktop/session.sh [--plain] COMMAND [ARGS...]    (exit status: the command's)
set -euo pipefail

plain=0
if [ "${1:-}" = "--plain" ]; then
    plain=1
    shift
fi

if [ "${1:-}" = "--inside" ]; then
    shift
    # The accessibility bus is started on first use; ask until it answers.
    for _ in $(seq 1 100); do
        if gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress >/dev/null 2>&1; then
            break
        fi
        sleep 0.1
    done
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress >/dev/null ||
        { echo "session.sh: the accessibility bus does not answer" >&4; exit 1; }
    # The desktop's accessibility switch: Qt and Chromium read it when they start.
    if [ "$plain" -eq 0 ]; then
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
    fi
    # The command gets the caller's standard output and error back (descriptors 3 and 4);
    # the desktop's own services keep writing to the session log.
    exec "$@" 1>&3 2>&4 3>&- 4>&-
fi

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
for tool in xvfb-run Xvfb dbus-run-session gdbus setsid; do
    command -v "$tool" >/dev/null ||
        { echo "session.sh: $tool not found (scripts/install-deps.sh desktop)" >&2; exit 2; }
done

# Private runtime, configuration, cache and temporary folders: the bus sockets live there,
# turning accessibility on must not reach the settings of the user running the tests, and
# whatever the command leaves behind (a browser profile) goes with the desktop.
home="$(mktemp -d -t skerra-desktop.XXXXXX)"
mkdir -p "$home/runtime" "$home/config" "$home/cache" "$home/data" "$home/tmp"
chmod 700 "$home/runtime"
export TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config"
export XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" GSETTINGS_BACKEND=memory
if [ "$plain" -eq 0 ]; then
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ACCESSIBILITY_ENABLED=1 NO_AT_BRIDGE=0
else
    unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY ACCESSIBILITY_ENABLED \
        GNOME_ACCESSIBILITY NO_AT_BRIDGE GTK_A11Y
fi
export QT_QPA_PLATFORM=xcb GDK_BACKEND=x11
unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# The desktop runs in a session of its own, so teardown finds every process it started by
# the session id, including the services D-Bus activates (they are re-parented to init).
# Xvfb, D-Bus and the accessibility services chatter on their standard streams: that goes to
# a log, shown only when the command fails.
# -noreset: an X server that resets when its last client leaves wipes the root window's
# properties. The accessibility bus launcher is the first client: it writes the bus address
# (AT_SPI_BUS) on the root window and disconnects, and a reset would take the address with
# it. Qt 5 needs it there: without it, its bridge asks the session bus for the address,
# starts before the answer on an unconnected bus and never registers with the registry
# (most starts of FeatherPad under load). Desktops keep their X server and the address.
log="$home/desktop.log"
plain_option=()
[ "$plain" -eq 0 ] || plain_option=(--plain)
exec 3>&1 4>&2
setsid xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" \
    dbus-run-session -- "$0" "${plain_option[@]}" --inside "$@" >"$log" 2>&1 &
leader=$!
# setsid, started from a shell without job control, is not a group leader, so it does not
# fork: it becomes the leader of the new session, whose id is therefore its pid. (Reading the
# id with ps instead could race with the setsid call and name the caller's own session.)
session="$leader"

live_members() { # processes of the desktop's session that have not exited yet
    ps -eo pid=,sid=,stat= | awk -v sid="$session" '$2 == sid && $3 !~ /^Z/ { print $1 }'
}

teardown() {
    local members
    members="$(live_members)"
    if [ -n "$members" ]; then
        # shellcheck disable=SC2086
        kill -TERM $members 2>/dev/null || true
        for _ in $(seq 1 20); do
            members="$(live_members)"
            [ -z "$members" ] && break
            sleep 0.1
        done
        # shellcheck disable=SC2086
        [ -z "$members" ] || kill -KILL $members 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap teardown EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

status=0
wait "$leader" || status=$?
if [ "$status" -ne 0 ] && [ -s "$log" ]; then
    echo "session.sh: command exited with $status; the desktop's log ends with:" >&2
    tail -n 20 "$log" | sed 's/^/  /' >&2
fi
exit "$status"
