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
source "$(dirname "$0")/lib.sh"
desktop_tier wayland "$@"
command -v weston >/dev/null ||
    { echo "wayland: weston not found (scripts/install-deps.sh desktop)"; exit 2; }

socket="wayland-skerra-$$"
weston --backend=x11-backend.so --socket="$socket" --width=1024 --height=720 \
    --idle-time=0 >"$work/weston.log" 2>&1 &
started+=("$!")
if ! wait_until 10 test -S "$XDG_RUNTIME_DIR/$socket"; then
    echo "wayland: weston did not start"
    tail -n 20 "$work/weston.log"
    exit 1
fi
export WAYLAND_DISPLAY="$socket"
"$here/textcursor.sh" "$build" wayland
