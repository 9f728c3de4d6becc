#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Applications as users start them, run inside `tests/desktop/session.sh --plain`: the
# accessibility switch off and none of the variables or launch options that make toolkits
# publish their text. GTK 3, Qt 6 and Firefox ESR start before Skerra; the real `skerra`
# starts and turns the switch on; then each is read through `skerra-cli capture`: GTK 3 at
# once, Qt 6 and Firefox after the one restart each needs, Chromium started from a menu entry
# after Skerra, and Chromium started from the entry `skerra --make-readable` wrote in a
# throw-away home (which `skerra --undo-make-readable` removes again).
# Usage: tests/desktop/session.sh --plain tests/desktop/launch.sh [BUILD_DIR]
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier launch "$@"
source "$here/skerra-lib.sh"
cli="$build/cli/skerra-cli"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
qt_fixture="$build/tests/desktop/apps/skerra-qt-fixture"
require_tools "$cli" "$probe" "$gtk_fixture" "$qt_fixture" "$skerra"

switch_on() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
        org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled | grep -q true
}
# read_text NAME PID TEXT: the paragraph holding TEXT, pointed at on its first line, reads
# exactly as the application publishes it.
read_text() {
    local bounds point out
    bounds="$("$probe" --find "$3" --pid "$2" | jq -c '.bounds')"
    point="$(start "$bounds")"
    out="$("$cli" capture --at "$point" 2>&1)"
    expect "$1: paragraph read at $point" "$out" --arg t "$paragraph" \
        '.text == $t and .scope == "paragraph"'
}
published() { "$probe" --find "$2" --pid "$1"; }

for variable in QT_LINUX_ACCESSIBILITY_ALWAYS_ON ACCESSIBILITY_ENABLED GNOME_ACCESSIBILITY \
    QT_ACCESSIBILITY; do
    [ -z "${!variable:-}" ] || { fail "plain desktop: $variable is set"; finish; }
done
if switch_on; then fail "plain desktop: the accessibility switch is on"; finish; fi
pass "plain desktop: switch off, no accessibility variables"

paragraph="Launched from the menu as anyone would, this page still has its paragraph read word by word."
cat >"$work/page.html" <<HTML
<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Launch page</title>
<style>body { font: 20px sans-serif; margin: 40px; }</style></head>
<body><h1>As started</h1><p>$paragraph</p></body></html>
HTML

# fixture_read NAME: the fixture's first paragraph reads exactly.
fixture_read() {
    local report="$work/$1.json" point out
    point="$(start "$(jq -c '.paragraphs[0].firstLine' "$report")")"
    out="$("$cli" capture --at "$point" 2>&1)"
    expect "$1: paragraph read at $point" "$out" --arg t "$(jq -r '.paragraphs[0].text' "$report")" \
        '.text == $t and .scope == "paragraph"'
}

# Firefox takes the top of the screen, the fixtures the bottom (there is no window manager).
start_fixture --report-only gtk 0,420 "$gtk_fixture"
start_fixture --report-only qt 640,420 "$qt_fixture"
firefox_profile="$work/firefox"
mkdir -p "$firefox_profile"
# A new profile's defaults, less the first-run pages that would cover the page.
cat >"$firefox_profile/user.js" <<'PREFS'
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("gfx.webrender.software", true);
PREFS
# start_firefox: Firefox ESR on the page, with a fresh profile's defaults.
start_firefox() {
    MOZ_ENABLE_WAYLAND=0 /usr/lib/firefox-esr/firefox-esr --no-remote --new-instance \
        --profile "$firefox_profile" --width 1280 --height 400 "file://$work/page.html" \
        >"$work/firefox.log" 2>&1 &
    started+=("$!")
    firefox_pid=$!
}
start_firefox
sleep 3

# Skerra turns the switch on as it starts (its welcome sample shows beside the pointer, which
# rests in a corner).
xdotool mousemove 1270 790
"$skerra" >"$work/skerra.log" 2>&1 &
skerra_pid=$!
if wait_until 15 switch_on; then pass "skerra turns the accessibility switch on at start"; else
    fail "skerra turns the accessibility switch on at start"
fi

if wait_until 20 published "$gtk_pid" "$(jq -r '.paragraphs[0].text' "$work/gtk.json")"; then
    fixture_read gtk
else
    fail "gtk: tree not published within 20 s"
fi
# Firefox ESR 153 reads the switch as it starts and does not follow it while running
# (measured: on 1, 3 or 5 s after its start, still silent 60 s later): one restart.
if wait_until 10 published "$firefox_pid" "Launched from the menu" >/dev/null 2>&1; then
    fail "firefox: started before skerra, already published (the docs say a restart is needed)"
else
    pass "firefox: started before skerra, silent until restarted"
fi
kill "$firefox_pid" 2>/dev/null
wait "$firefox_pid" 2>/dev/null
start_firefox
if wait_until 60 published "$firefox_pid" "Launched from the menu"; then
    read_text firefox "$firefox_pid" "Launched from the menu"
else
    fail "firefox: restarted after skerra, page not published within 60 s" "$(tail -3 "$work/firefox.log")"
fi
kill "$firefox_pid" 2>/dev/null

# Qt 6 reads the switch only as it starts: the window started before Skerra stays silent, and
# one restart makes it readable.
if published "$qt_pid" "$(jq -r '.paragraphs[0].text' "$work/qt.json")" >/dev/null 2>&1; then
    fail "qt: started before skerra, already published (the docs say a restart is needed)"
else
    pass "qt: started before skerra, silent until restarted"
fi
kill "$qt_pid" 2>/dev/null
rm -f "$work/qt.json"
start_fixture --report-only qt 640,420 "$qt_fixture"
if wait_until 20 published "$qt_pid" "$(jq -r '.paragraphs[0].text' "$work/qt.json")"; then
    fixture_read qt
else
    fail "qt: restarted after skerra, tree not published within 20 s"
fi
kill "$qt_pid" "$gtk_pid" 2>/dev/null

# A system-like menu entry for Chromium, as Debian installs it plus the options this desktop
# needs (root, a throw-away profile, no network), never the accessibility one.
system="$work/system"
mkdir -p "$system/applications"
chromium_entry() { # PROFILE
    cat <<ENTRY
[Desktop Entry]
Version=1.0
Name=Chromium
Comment=Access the Internet
Exec=/usr/bin/chromium --no-sandbox --disable-gpu --no-first-run --no-default-browser-check --disable-background-networking --disable-component-update --disable-sync --disable-quic --disable-dev-shm-usage --password-store=basic --ozone-platform=x11 --test-type --user-data-dir=$1 --window-position=0,0 --window-size=1280,800 %U
Terminal=false
Type=Application
Categories=Network;WebBrowser;
Actions=NewWindow;

[Desktop Action NewWindow]
Name=New Window
Exec=/usr/bin/chromium --user-data-dir=$1 --no-sandbox
ENTRY
}
chromium_entry "$work/chromium-profile" >"$system/applications/chromium.desktop"
# launch ENTRY: starts the entry as a menu does (GIO's launcher) on the page; $browser_pid is
# the browser's own process.
launch() {
    local profile
    profile="$(sed -n 's/^Exec=.*--user-data-dir=\([^ ]*\) .*%U$/\1/p' "$1")"
    gio launch "$1" "$work/page.html" >>"$work/gio.log" 2>&1
    browser_pid=""
    find_browser() { browser_pid="$(pgrep -o -f -- "--user-data-dir=$profile")" && [ -n "$browser_pid" ]; }
    wait_until 20 find_browser || { fail "chromium: not started from $1" "$(cat "$work/gio.log")"; return 1; }
    started+=("$browser_pid")
}
stop_browser() { kill "$browser_pid" 2>/dev/null; wait_until 10 sh -c "! kill -0 $browser_pid"; }

on_bus() { "$probe" --list | jq -e --argjson p "$1" '.applications | any(.processID == $p)'; }
if launch "$system/applications/chromium.desktop"; then
    # Chromium publishes its window; Skerra meets it at a first capture anywhere in that window
    # (here its toolbar) and asks for its pages, which follow within the capture's retries.
    wait_until 30 on_bus "$browser_pid" || fail "chromium: not on the accessibility bus within 30 s"
    out="$("$cli" capture --at 60,60 2>&1)"
    if wait_until 20 published "$browser_pid" "Launched from the menu"; then
        pass "chromium from its menu entry, started after skerra: page published on skerra's request"
        read_text "chromium from its menu entry" "$browser_pid" "Launched from the menu"
    else
        fail "chromium from its menu entry: page not published after skerra's request" "$out"
    fi
    first_point="$(start "$("$probe" --find "Launched from the menu" --pid "$browser_pid" | jq -c '.bounds')")"
    stop_browser
    # As a user meets it: a fresh Chromium, and the first capture anywhere in it is the one
    # over its paragraph (where the page showed before), which asks for the page and reads it.
    chromium_entry "$work/chromium-profile-fresh" >"$system/applications/chromium.desktop"
    if launch "$system/applications/chromium.desktop"; then
        wait_until 30 on_bus "$browser_pid" || fail "chromium: not on the accessibility bus within 30 s"
        sleep 2 # the page is laid out
        out="$("$cli" capture --at "$first_point" 2>&1)"
        expect "chromium: the first capture, over its paragraph, reads it" "$out" \
            --arg t "$paragraph" '.text == $t and .scope == "paragraph"'
        stop_browser
    fi
fi

# The one-click fix in a throw-away home: the override, what it holds, that Chromium started
# from it publishes its page by itself, and the way back.
home="$work/home"
mkdir -p "$home"
chromium_entry "$work/chromium-profile-2" >"$system/applications/chromium.desktop"
before="$(cd "$system" && find . -type f -exec sha256sum {} + | sort)"
in_home() {
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/.local/share" \
        XDG_DATA_DIRS="$system" "$@"
}
override="$home/.local/share/applications/chromium.desktop"
out="$(in_home "$skerra" --make-readable 2>"$work/make.err")"
status=$?
if [ "$status" -eq 0 ] && [ "$out" = "wrote $override (Chromium)" ]; then
    pass "skerra --make-readable without a display: one line for the override"
else
    fail "skerra --make-readable: status $status" "$out $(cat "$work/make.err")"
fi
if [ "$(grep -c -- '^Exec=/usr/bin/chromium --force-renderer-accessibility ' "$override" 2>/dev/null)" = 2 ] &&
    grep -qx 'X-Skerra-Readable=true' "$override" && grep -q '%U$' "$override"; then
    pass "override: the option after the program on both Exec lines, marked as skerra's"
else
    fail "override: option and mark" "$(cat "$override" 2>&1)"
fi
if [ "$(cd "$system" && find . -type f -exec sha256sum {} + | sort)" = "$before" ] &&
    [ "$(cd "$home" && find . -type f)" = "./.local/share/applications/chromium.desktop" ]; then
    pass "override: only the home was written, the system entry unchanged"
else
    fail "override: written outside its place" "$(cd "$home" && find . -type f)"
fi
if launch "$override"; then
    if tr '\0' ' ' <"/proc/$browser_pid/cmdline" | grep -q -- --force-renderer-accessibility &&
        wait_until 40 published "$browser_pid" "Launched from the menu"; then
        pass "chromium started from the override publishes its page with no request"
        read_text "chromium from the override" "$browser_pid" "Launched from the menu"
    else
        fail "chromium started from the override: page not published" "$(tr '\0' ' ' <"/proc/$browser_pid/cmdline")"
    fi
    stop_browser
fi

# A user's own entry is never replaced, and the way back removes only Skerra's.
out="$(in_home "$skerra" --undo-make-readable 2>>"$work/make.err")"
if [ "$out" = "removed $override (Chromium)" ] && [ ! -e "$override" ]; then
    pass "skerra --undo-make-readable removes the override, one line"
else
    fail "skerra --undo-make-readable" "$out"
fi
printf '[Desktop Entry]\nType=Application\nName=My Chromium\nExec=/usr/bin/chromium --incognito\n' >"$override"
mine="$(cat "$override")"
out="$(in_home "$skerra" --make-readable 2>>"$work/make.err")"
out2="$(in_home "$skerra" --undo-make-readable 2>>"$work/make.err")"
if [ "$(cat "$override")" = "$mine" ] && [[ "$out" == "kept $override"* ]] &&
    [[ "$out2" == "nothing to remove"* ]]; then
    pass "a user's own entry is kept by both commands"
else
    fail "a user's own entry is kept" "$out / $out2 / $(cat "$override")"
fi

finish
