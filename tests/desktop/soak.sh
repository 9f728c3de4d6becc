#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak benchmark, run inside tests/desktop/session.sh: 1,000 live captures of a paragraph in
# the GTK test window through the AT-SPI backend and the whole capture service, then 10,000
# on the web-article scene, each with resident memory after the first 100 captures and at
# its peak. Prints the figures; exit status 1 when memory grew by 1 MB or more after the
# first 100 captures or when captures failed.
# Usage: tests/desktop/soak.sh [BUILD_DIR] [LIVE_CAPTURES] [SCENE_CAPTURES]
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier soak "$@"
live="${2:-1000}"
scene="${3:-10000}"
soak="$build/bench/soak/skerra-soak"
probe="$build/tests/desktop/skerra-atspi-probe"
require_tools "$soak" "$probe"
registered() { "$probe" --list | jq -e --argjson p "$1" '.applications | any(.processID == $p)'; }

status=0
if start_fixture --report-only gtk 0,0 "$build/tests/desktop/apps/skerra-gtk-fixture" &&
    wait_until 20 registered "$fixture_pid"; then
    point="$(jq -r '.paragraphs[0].firstLine | "\(.[0][0] + 4 | floor),\(.[0][1] + .[1][1] / 2 | floor)"' "$work/gtk.json")"
    out="$("$soak" --live --at "$point" --captures "$live" --diagnostics)" || status=1
    echo "live (GTK window at $point): $out"
else
    echo "live: the GTK window did not start"
    status=1
fi
out="$("$soak" --scene "$here/../data/scenes/web-article.json" --at 50,70 --captures "$scene" \
    --diagnostics)" || status=1
echo "scene: $out"
exit "$status"
