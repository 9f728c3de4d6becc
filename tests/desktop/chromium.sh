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
source "$(dirname "$0")/browser-lib.sh"
browser_arguments chromium "$@"
browser="${SKERRA_CHROMIUM:-/usr/bin/chromium}"
browser_profile "$browser" chromium

# ACCESSIBILITY_ENABLED and --force-renderer-accessibility: Chromium publishes its tree only
# when asked at launch; turning accessibility on later does not reach a running browser.
# --test-type drops the --no-sandbox warning bar, which otherwise appears after the page is
# laid out and moves it down.
# Debian's /usr/bin/chromium is a script that execs the browser, so its process is the
# browser's.
ACCESSIBILITY_ENABLED=1 "$browser" \
    --force-renderer-accessibility --no-sandbox --disable-gpu --no-first-run \
    --no-default-browser-check --disable-background-networking --disable-component-update \
    --disable-sync --disable-quic --disable-dev-shm-usage --password-store=basic \
    --ozone-platform=x11 --test-type --user-data-dir="$profile" \
    --window-position=0,0 --window-size=1280,800 "${browser_options[@]}" "$page_url" &
browser_wait
