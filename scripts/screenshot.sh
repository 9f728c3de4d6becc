#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of the reader: on a headless desktop (tests/desktop/session.sh)
# the GTK fixture application shows its text, and the reader floats over it, showing a word
# of the paragraph under the pointer with the outline around that paragraph.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT]    (defaults: build/default, docs/reader.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--inside" ]; then
    build="$2" output="$3"
    work="$(mktemp -d)"
    pids=()
    trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
    "$build/tests/desktop/apps/skerra-gtk-fixture" --report "$work/gtk.json" --position 40,40 \
        >"$work/gtk.log" 2>&1 &
    pids+=("$!")
    for _ in $(seq 1 200); do [ -s "$work/gtk.json" ] && break; sleep 0.1; done
    [ -s "$work/gtk.json" ] || { echo "screenshot.sh: the GTK fixture did not start" >&2; exit 1; }
    text="$(jq -r '.paragraphs[1].text' "$work/gtk.json")"
    read -r x y w h < <(jq -r '.paragraphs[1].bounds | "\(.[0][0]) \(.[0][1]) \(.[1][0]) \(.[1][1])"' "$work/gtk.json")
    point="$(( ${x%.*} + ${w%.*} / 2 )),$(( ${y%.*} + ${h%.*} / 3 ))"
    "$build/tests/desktop/reader/skerra-reader-preview" --at "$point" --text "$text" --word 10 \
        --outline "$x,$y,$w,$h" >"$work/preview.out" 2>"$work/preview.log" &
    pids+=("$!")
    for _ in $(seq 1 100); do grep -q ready "$work/preview.out" 2>/dev/null && break; sleep 0.1; done
    grep -q ready "$work/preview.out" || { cat "$work/preview.log" >&2; exit 1; }
    sleep 0.2
    import -window root "$work/root.png"
    # The part of the screen with the application and the reader.
    convert "$work/root.png" -crop 820x560+0+0 +repage "$output"
    echo "wrote $output"
    exit 0
fi

build="$(realpath "${1:-$root/build/default}")"
output="$(realpath -m "${2:-$root/docs/reader.png}")"
exec "$root/tests/desktop/session.sh" "$0" --inside "$build" "$output"
