#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Debian's Chromium on a local page, in a window on the current X display, with its
# accessibility tree published, and a throw-away profile removed when it exits.
# Usage: tests/desktop/chromium.sh [--pid-file FILE] PAGE [QUERY] [extra chromium options...]
#   PAGE is a file name under tests/desktop/pages (or a path); QUERY is appended to its URL;
#   FILE receives the browser's process id (the one that owns its window and its
#   accessible application).
# Runs in the foreground; stop it with SIGTERM (the profile is removed then too).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pid_file=""
if [ "${1:-}" = "--pid-file" ]; then
    pid_file="${2:?--pid-file needs a file}"
    shift 2
fi
page="${1:?usage: chromium.sh PAGE [QUERY] [options...]}"
query="${2:-}"
shift $(( $# >= 2 ? 2 : 1 ))
[ -f "$page" ] || page="$here/pages/$page"
[ -f "$page" ] || { echo "chromium.sh: no page $page" >&2; exit 2; }
browser="${SKERRA_CHROMIUM:-/usr/bin/chromium}"
[ -x "$browser" ] || { echo "chromium.sh: $browser not found (install the chromium package)" >&2; exit 2; }

profile="$(mktemp -d -t skerra-chromium.XXXXXX)"
child=""
cleanup() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    rm -rf "$profile"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# ACCESSIBILITY_ENABLED and --force-renderer-accessibility: Chromium publishes its tree only
# when asked at launch; turning accessibility on later does not reach a running browser.
# --test-type drops the --no-sandbox warning bar, which otherwise appears after the page is
# laid out and moves it down.
ACCESSIBILITY_ENABLED=1 "$browser" \
    --force-renderer-accessibility --no-sandbox --disable-gpu --no-first-run \
    --no-default-browser-check --disable-background-networking --disable-component-update \
    --disable-sync --disable-quic --disable-dev-shm-usage --password-store=basic \
    --ozone-platform=x11 --test-type --user-data-dir="$profile" \
    --window-position=0,0 --window-size=1280,800 "$@" \
    "file://$(realpath "$page")$query" &
child=$!
# Debian's /usr/bin/chromium is a script that execs the browser, so this is the browser.
[ -z "$pid_file" ] || echo "$child" >"$pid_file"
wait "$child"
