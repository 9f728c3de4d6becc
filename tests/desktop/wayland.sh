#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Wayland tier, run inside tests/desktop/session.sh: weston runs nested in the session's
# Xvfb (its x11 backend gives it a seat, so windows are activated and focused, and keys
# typed into its window reach them), and the text-cursor checks run with Skerra and the
# fixture applications as its Wayland clients, plus what only a Wayland session shows: no
# X11 shortcut and no X11 connection, and `skerra --read` saying that pointer reading needs
# an X11 session.
# Usage: tests/desktop/wayland.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v weston >/dev/null ||
    { echo "wayland: weston not found (scripts/install-deps.sh desktop)"; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "wayland: no DISPLAY; run it through tests/desktop/session.sh"; exit 2; }

socket="wayland-skerra-$$"
log="$(mktemp -t skerra-weston.XXXXXX)"
weston --backend=x11-backend.so --socket="$socket" --width=1024 --height=720 \
    --idle-time=0 >"$log" 2>&1 &
weston_pid=$!
stop_weston() {
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -f "$log"
}
trap stop_weston EXIT
for _ in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "wayland: weston did not start"
    tail -n 20 "$log"
    exit 1
fi
export WAYLAND_DISPLAY="$socket"
"$here/textcursor.sh" "${1:-$here/../../build/default}" wayland
