#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Skerra needs that are not installed yet.
# Usage: scripts/install-deps.sh [build|desktop|fuzz|package|all]   (default: all)
set -euo pipefail

build_packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libpulse-dev
    libatspi2.0-dev libicu-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxi-dev libxtst-dev libxdamage-dev libxres-dev
    # Qt Linguist's tools build the translations.
    qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
    # The word canvas is checked in Hebrew and Arabic (DejaVu), Chinese and Japanese (Droid
    # Sans Fallback) and Devanagari (Lohit).
    fonts-dejavu-core fonts-droid-fallback fonts-lohit-deva)
desktop_packages=(xvfb xauth dbus dbus-x11 at-spi2-core xdotool x11-utils x11-xserver-utils
    imagemagick trayer pulseaudio pulseaudio-utils libgtk-3-dev chromium firefox-esr jq
    libglib2.0-bin procps iproute2 weston qt6-wayland strace
    # Documents and editors people read in; Writer hyphenates the guide (British English);
    # a compositing window manager gives GTK 4 its decorations' shadow.
    evince libreoffice-writer libreoffice-gtk3 hyphen-en-gb gnome-text-editor xfwm4 featherpad
    geany mousepad
    # A terminal on VTE, and KDE's editor component in KWrite (about 130 small KDE Frameworks
    # packages, some 35 MB).
    xfce4-terminal kwrite)
# GNOME Shell and KWin run nested for the GNOME and KWin tiers (the shell on a private system
# bus with a stand-in login manager), with Xwayland for their X11 clients; without their
# recommendations (measured here: 72 packages in 22 s for the shell, 21 in 3 s for KWin
# beside KWrite's KDE libraries, one for Xwayland).
lean_desktop_packages=(gnome-shell python3-dbusmock xwayland kwin-wayland)
# The libFuzzer targets, and the checks of the desktop metadata and the Debian package.
fuzz_packages=(clang libclang-rt-dev)
package_packages=(appstream desktop-file-utils lintian man-db)

case "${1:-all}" in
    build) wanted=("${build_packages[@]}") ;;
    desktop) wanted=("${desktop_packages[@]}"); lean=("${lean_desktop_packages[@]}") ;;
    fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
    package) wanted=("${package_packages[@]}") ;;
    all) wanted=("${build_packages[@]}" "${desktop_packages[@]}" "${fuzz_packages[@]}"
        "${package_packages[@]}"); lean=("${lean_desktop_packages[@]}") ;;
    *) echo "usage: $0 [build|desktop|fuzz|package|all]" >&2; exit 2 ;;
esac

lean=("${lean[@]+"${lean[@]}"}")
absent() { # absent PACKAGE...: those not installed
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$package"
    done
}
mapfile -t missing < <(absent "${wanted[@]}")
mapfile -t missing_lean < <(absent "${lean[@]+"${lean[@]}"}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
    exit 1
fi
echo "install-deps: installing ${missing[*]} ${missing_lean[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
[ ${#missing_lean[@]} -eq 0 ] ||
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
