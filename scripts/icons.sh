#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon (share/icons/hicolor/scalable/apps/skerra.svg) at the
# hicolor theme's fixed sizes. The PNGs are kept in the tree so that a build needs no SVG
# renderer; run this after changing the SVG (needs rsvg-convert, package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" scalable/apps/skerra.svg -o "${size}x${size}/apps/skerra.png"
done
