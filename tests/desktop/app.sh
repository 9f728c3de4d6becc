#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end tests of the tray application, run inside tests/desktop/session.sh: the real
# `skerra` with a tray (trayer), the GTK fixture application to read from, keys pressed with
# xdotool, and what the reader shows read back through the accessibility bus: its word canvas
# is the element named "Current word", its window is titled "Skerra Reader".
# Usage: tests/desktop/app.sh [BUILD_DIR]    (default: build/default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
desktop_tier app "$@"
source "$(dirname "$0")/skerra-lib.sh"
gtk_fixture="$build/tests/desktop/apps/skerra-gtk-fixture"
tray_host="$build/tests/desktop/tray/skerra-tray-host"
require_tools "$skerra" "$probe" "$gtk_fixture" "$tray_host"

# The tray icon: Skerra's window embedded in trayer's panel.
tray_icon() {
    local window
    for window in $(xdotool search --class skerra 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        if [ "$WIDTH" -gt 8 ] && [ "$WIDTH" -le 64 ] && [ "$Y" -lt 40 ]; then
            echo "$window"
            return
        fi
    done
}

point_of() { # point_of JSON_RECT: "X Y", the rectangle's centre
    jq -r '"\(.[0][0] + .[1][0] / 2 | floor) \(.[0][1] + .[1][1] / 2 | floor)"' <<<"$1"
}

# The centre of the reader's element named NAME, from the accessibility bus: "X Y".
element_point() { point_of "$("$probe" --named "$1" --pid "$skerra_pid" | jq -c '.bounds')"; }
entry_text() { "$probe" --at "$cx,$cy" 2>/dev/null | jq -r '.text // empty'; }
entry_is() { [ "$(entry_text)" = "$1" ]; }

# --- the desktop: a tray and the application to read from --------------------------------
trayer --edge top --align right --widthtype request --height 24 --SetDockType false \
    >"$work/trayer.log" 2>&1 &
started+=("$!")
"$gtk_fixture" --report "$work/gtk.json" --position 0,40 >"$work/gtk.log" 2>&1 &
started+=("$!")
gtk_pid=$!
wait_until 20 test -s "$work/gtk.json" || { fail "GTK fixture did not report" "$(cat "$work/gtk.log")"; finish; }
wait_until 20 "$probe" --find "$(jq -r '.paragraphs[0].text' "$work/gtk.json")" --pid "$gtk_pid" ||
    { fail "GTK fixture tree not published"; finish; }
first_paragraph="$(jq -r '.paragraphs[0].text' "$work/gtk.json")"
second_paragraph="$(jq -r '.paragraphs[1].text' "$work/gtk.json")"
read -r px py <<<"$(point_of "$(jq -c '.paragraphs[0].firstLine' "$work/gtk.json")")"
# An empty stretch of the desktop, right of the fixture window and below the tray.
read -r ex ey <<<"1000 700"

toggle='{"pushToRead": false, "modifierOnly": false, "wordTickEnabled": false, "readingSpeed": 100}'
# Hold mode records each capture attempt's trace: the presses in a row count the failed ones.
hold='{"pushToRead": true, "modifierOnly": false, "wordTickEnabled": false, "readingSpeed": 200, "recordCaptureDiagnostics": true}'
chord='{"pushToRead": true, "modifierOnly": true, "wordTickEnabled": false, "readingSpeed": 200}'

# --- toggle mode ---------------------------------------------------------------------------
if start_skerra "$toggle"; then
    if [ "$(current_word)" = "Give" ] && panel_shown; then
        pass "start-up shows the welcome sample"
    else
        fail "start-up shows the welcome sample" "word: $(current_word)"
    fi
    if ! "$skerra" >/dev/null 2>&1 && [ "$(pgrep -c -x skerra)" = 1 ]; then
        fail "a second skerra leaves the first alone"
    else
        pass "a second skerra exits and leaves the first running"
    fi

    xdotool key Escape
    if wait_until 3 panel_hidden; then pass "Escape dismisses"; else fail "Escape dismisses"; fi

    # Without any display the program says what it needs in one line, while the commands
    # still reach the running instance over the session bus.
    env -u DISPLAY -u WAYLAND_DISPLAY "$skerra" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
    status=$?
    if [ "$status" -eq 1 ] && [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] &&
        grep -q "graphical session" "$work/nodisplay.err" &&
        grep -q "DISPLAY" "$work/nodisplay.err" && grep -q "WAYLAND_DISPLAY" "$work/nodisplay.err"; then
        pass "without a display skerra says so in one line and exits 1"
    else
        fail "without a display skerra says so in one line and exits 1" \
            "status $status: $(cat "$work/nodisplay.err")"
    fi
    if env -u DISPLAY -u WAYLAND_DISPLAY "$skerra" --sample && wait_until 5 panel_shown &&
        [ "$(current_word)" = "Give" ]; then
        pass "--sample reaches the running instance without a display"
    else
        fail "--sample reaches the running instance without a display" "word: $(current_word)"
    fi

    # The sample lends the reader the keys only until the user clicks into an application:
    # then Space and every letter typed reach it, and the sample stays.
    read -r cx cy <<<"$(point_of "$(jq -c '.widgets.entry.bounds' "$work/gtk.json")")"
    entry_before="$(entry_text)"
    xdotool mousemove "$cx" "$cy" click 1
    sleep 0.3
    xdotool key End space
    xdotool type k
    if wait_until 5 entry_is "$entry_before k" && panel_shown; then
        pass "after a click into an application the keys typed reach it"
    else
        fail "after a click into an application the keys typed reach it" \
            "entry: '$(entry_text)' (was '$entry_before')"
    fi
    "$skerra" --read >/dev/null
    wait_until 3 panel_hidden

    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool key ctrl+alt+space
    if wait_until 5 panel_shown; then
        geometry="$(xdotool getwindowgeometry --shell "$(panel_window)")"
        eval "$geometry"
        watch_words 30 >"$work/seen.txt"
        # shellcheck disable=SC2086
        if [ "$(head -n 1 "$work/seen.txt")" = "Skerra" ] &&
            [ "$(tail -n 1 "$work/seen.txt")" = "word." ] &&
            [ "$(wc -l <"$work/seen.txt")" -ge 10 ] &&
            is_ordered_subsequence "$work/seen.txt" $first_paragraph; then
            pass "Control–Alt–Space reads exactly the paragraph under the pointer"
        else
            fail "Control–Alt–Space reads exactly the paragraph under the pointer" \
                "seen: $(tr '\n' ' ' <"$work/seen.txt")"
        fi
        # The panel's top edge 24 px below the pointer (kept 16 px inside the screen).
        if [ "$Y" -eq $((py + 24)) ] && [ "$X" -ge 16 ] && [ "$X" -le "$px" ]; then
            pass "the panel appears below the pointer"
        else
            fail "the panel appears below the pointer" "pointer $px,$py; panel $X,$Y ${WIDTH}x$HEIGHT"
        fi
        if wait_until 4 panel_hidden; then
            pass "the panel goes away after the passage"
        else
            fail "the panel goes away after the passage"
        fi
    else
        fail "Control–Alt–Space shows the reader"
    fi

    # With NumLock and CapsLock lit the shortcut still reaches Skerra.
    xdotool key Num_Lock Caps_Lock
    xdotool key ctrl+alt+space
    if wait_until 5 panel_shown && wait_until 5 has_word; then
        pass "the shortcut works with NumLock and CapsLock on"
    else
        fail "the shortcut works with NumLock and CapsLock on"
    fi
    xdotool key Num_Lock Caps_Lock
    sleep 0.5
    xdotool key ctrl+alt+space
    if wait_until 3 panel_hidden; then pass "a second press dismisses"; else fail "a second press dismisses"; fi

    # The desktop's accessibility switch, turned off while Skerra runs, is on again after the
    # next capture: Skerra follows the switch, not what it read of it before, and hears it
    # only from the bus's own service, not from another client claiming it is on.
    switch() {
        gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method "org.freedesktop.DBus.Properties.$1" org.a11y.Status IsEnabled "${@:2}"
    }
    switch_on() { switch Get | grep -q true; }
    switch Set '<false>' >/dev/null
    gdbus emit --session --object-path /org/a11y/bus \
        --signal org.freedesktop.DBus.Properties.PropertiesChanged \
        org.a11y.Status "{'IsEnabled': <true>}" "@as []" >/dev/null
    xdotool mousemove "$px" "$py"
    xdotool key ctrl+alt+space
    if wait_until 5 panel_shown && wait_until 5 switch_on; then
        pass "a capture turns the accessibility switch on again after it was turned off"
    else
        fail "a capture turns the accessibility switch on again after it was turned off" \
            "switch: $(switch Get)"
    fi
    switch Set '<true>' >/dev/null
    xdotool key Escape
    wait_until 3 panel_hidden

    # Scrolling up over the panel adds the next paragraph.
    xdotool mousemove "$px" "$py"
    xdotool key ctrl+alt+space
    if wait_until 5 panel_shown; then
        eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
        sleep 0.3
        xdotool click 4
        # One notch of the wheel is three lines, each a step: "4 blocks" here, all there are.
        if wait_until 5 "$probe" --find " blocks" --pid "$skerra_pid" &&
            "$probe" --find " blocks" --pid "$skerra_pid" | jq -e '.name | test("^[2-4] blocks$")' >/dev/null &&
            "$skerra" --read >/dev/null && wait_until 3 panel_hidden; then
            pass "scrolling up over the panel widens to two paragraphs"
        else
            fail "scrolling up over the panel widens to two paragraphs" \
                "$("$probe" --tree --pid "$skerra_pid" | jq -c '[.elements[] | select(.name != "") | .name]')"
        fi
    else
        fail "the reader shows for the scroll test"
    fi

    # The settings popover holds neither the keyboard nor the pointer: the shortcut still
    # dismisses the reader while it is open.
    xdotool mousemove "$px" "$py"
    xdotool key ctrl+alt+space
    if wait_until 5 panel_shown && wait_until 3 has_word; then
        read -r sx sy <<<"$(element_point "Speed and context")"
        # A hand rests on the button before it clicks: the strip has faded in by then.
        xdotool mousemove "$sx" "$sy"
        sleep 0.5
        xdotool click 1
        if wait_until 5 "$probe" --named "Reading speed" --pid "$skerra_pid"; then
            xdotool key ctrl+alt+space
            if wait_until 3 panel_hidden &&
                ! "$probe" --named "Reading speed" --pid "$skerra_pid" >/dev/null 2>&1; then
                pass "the shortcut dismisses the reader while its settings are open"
            else
                fail "the shortcut dismisses the reader while its settings are open"
            fi
        else
            fail "the settings button opens the settings" "button at $sx,$sy"
        fi
    else
        fail "the reader shows for the settings test"
    fi
    if panel_shown; then "$skerra" --read >/dev/null 2>&1; wait_until 3 panel_hidden; fi

    # A capture that cannot answer over an empty stretch shows its error notice...
    xdotool mousemove "$ex" "$ey"
    xdotool key ctrl+alt+space
    if wait_until 6 panel_shown && "$probe" --find "No readable text here" --pid "$skerra_pid" >/dev/null; then
        pass "a failed capture shows its notice"
    else
        fail "a failed capture shows its notice" "$("$probe" --tree --pid "$skerra_pid" 2>&1 | head -c 1500)"
    fi
    xdotool key Escape
    wait_until 3 panel_hidden

    # The tray icon sits in trayer's panel (the XEmbed tray).
    if [ -n "$(tray_icon)" ]; then
        pass "the tray icon is in trayer's panel"
    else
        fail "the tray icon is in trayer's panel" "$(xwininfo -root -tree | grep -v 'has no name' | head -30)"
    fi
    stop_skerra
fi

# --- twice the scale: Qt in logical pixels, X11 and the accessibility bus in device pixels --
if start_skerra "$toggle" QT_SCALE_FACTOR=2; then
    xdotool key Escape
    wait_until 3 panel_hidden
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool key ctrl+alt+space
    # The outline shows only briefly: its geometry is taken as soon as it appears.
    outline_window() { xdotool search --onlyvisible --name '^Skerra Outline$' 2>/dev/null | head -n 1; }
    outline_shown() { [ -n "$(outline_window)" ]; }
    outline_geometry=""
    wait_until 5 outline_shown
    outline="$(outline_window)"
    [ -z "$outline" ] || outline_geometry="$(xdotool getwindowgeometry --shell "$outline" | tr '\n' ' ')"
    if wait_until 5 panel_shown && wait_until 3 has_word; then
        eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
        watch_words 3 >"$work/seen2.txt"
        # shellcheck disable=SC2086
        if [ "$(wc -l <"$work/seen2.txt")" -ge 2 ] &&
            is_ordered_subsequence "$work/seen2.txt" $first_paragraph; then
            pass "at scale 2 the paragraph under the pointer is read"
        else
            fail "at scale 2 the paragraph under the pointer is read" "seen: $(tr '\n' ' ' <"$work/seen2.txt")"
        fi
        # 24 logical pixels below the pointer are 48 device pixels; the panel is 960 wide,
        # centred on the pointer but kept 16 logical pixels (32 device) inside the screen.
        expected_x=$((px - 480 < 32 ? 32 : px - 480))
        if [ $((Y - py - 48)) -ge -2 ] && [ $((Y - py - 48)) -le 2 ] && [ "$WIDTH" -eq 960 ] &&
            [ $((X - expected_x)) -ge -2 ] && [ $((X - expected_x)) -le 2 ]; then
            pass "at scale 2 the panel is placed under the pointer"
        else
            fail "at scale 2 the panel is placed under the pointer" "pointer $px,$py; panel $X,$Y ${WIDTH}x$HEIGHT"
        fi
        # The outline lies on the paragraph as the fixture reports it (device pixels), give or
        # take its margin and the text's own extents.
        read -r bx by bw bh <<<"$(jq -r '.paragraphs[0].bounds | "\(.[0][0]) \(.[0][1]) \(.[1][0]) \(.[1][1])"' "$work/gtk.json")"
        near() { [ $(($1 - $2)) -ge "-$3" ] && [ $(($1 - $2)) -le "$3" ]; }
        if [ -n "$outline_geometry" ] && eval "$outline_geometry" &&
            near "$X" "$bx" 20 && near "$Y" "$by" 20 && near "$WIDTH" "$bw" 40 &&
            near "$HEIGHT" "$bh" 40; then
            pass "at scale 2 the outline surrounds the paragraph"
        else
            fail "at scale 2 the outline surrounds the paragraph" \
                "paragraph $bx,$by ${bw}x$bh; outline: ${outline_geometry:-none}"
        fi
    else
        fail "at scale 2 Control–Alt–Space shows the reader"
    fi
    stop_skerra
fi

# --- hold mode -----------------------------------------------------------------------------
if start_skerra "$hold"; then
    xdotool key Escape
    wait_until 3 panel_hidden
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool keydown ctrl+alt+space
    if wait_until 5 panel_shown && wait_until 3 has_word; then
        sleep 1.5
        if panel_shown; then pass "hold mode reads while held"; else fail "hold mode reads while held"; fi
    else
        fail "hold mode reads while held"
    fi
    xdotool keyup space
    xdotool keyup ctrl+alt
    if wait_until 3 panel_hidden; then pass "hold mode: releasing dismisses"; else fail "hold mode: releasing dismisses"; fi

    # Presses in a row, a hand's pause apart: every one reads the paragraph at its first
    # attempt; no attempt fails because an answer the application gave went astray.
    captured() { grep -c 'Captured [0-9]* words' "$work/skerra.log"; }
    captured_at_least() { [ "$(captured)" -ge "$1" ]; }
    failed_attempts() {
        grep -lE '"result" *: *"unavailable"' "$XDG_DATA_HOME/Skerra/CaptureLogs"/*.json 2>/dev/null | wc -l
    }
    read_before="$(captured)"
    failed_before="$(failed_attempts)"
    for press in 1 2 3 4 5 6 7 8 9 10; do
        xdotool keydown ctrl+alt+space
        wait_until 5 captured_at_least "$((read_before + press))"
        xdotool keyup space
        xdotool keyup ctrl+alt
        wait_until 3 panel_hidden
        sleep "0.$((RANDOM % 5 + 3))"
    done
    if [ "$(captured)" -eq "$((read_before + 10))" ] && [ "$(failed_attempts)" -eq "$failed_before" ]; then
        pass "hold mode: ten presses in a row each read the paragraph at the first attempt"
    else
        fail "hold mode: ten presses in a row each read the paragraph at the first attempt" \
            "read $(($(captured) - read_before)), failed attempts $(($(failed_attempts) - failed_before))"
    fi

    # Released while the capture still retries over an empty stretch: the late answer (an
    # error notice) must not appear.
    xdotool mousemove "$ex" "$ey"
    xdotool keydown ctrl+alt+space
    sleep 0.2
    xdotool keyup space
    xdotool keyup ctrl+alt
    sleep 4
    if panel_hidden; then
        pass "a capture answered after a dismissal shows nothing"
    else
        fail "a capture answered after a dismissal shows nothing"
    fi
    stop_skerra
fi

# --- hold Control–Alt only -----------------------------------------------------------------
if start_skerra "$chord"; then
    xdotool key Escape
    wait_until 3 panel_hidden
    xdotool mousemove "$px" "$py"
    sleep 0.2
    xdotool keydown Control_L Alt_L
    sleep 0.05
    xdotool keyup Alt_L Control_L
    sleep 1.5
    if panel_hidden; then
        pass "Control–Alt released before the arming delay does nothing"
    else
        fail "Control–Alt released before the arming delay does nothing"
    fi
    xdotool keydown Control_L Alt_L
    sleep 0.3
    if wait_until 5 panel_shown && wait_until 3 has_word; then
        pass "Control–Alt held alone reads"
    else
        fail "Control–Alt held alone reads"
    fi
    xdotool keyup Alt_L Control_L
    if wait_until 3 panel_hidden; then
        pass "releasing Control–Alt dismisses"
    else
        fail "releasing Control–Alt dismisses"
    fi
    stop_skerra
fi

# --- the tray menu, read and clicked over D-Bus (StatusNotifierItem and dbusmenu) ------------
"$tray_host" --watch >"$work/items.txt" 2>"$work/tray-host.log" &
started+=("$!")
wait_until 5 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetNameOwner org.kde.StatusNotifierWatcher
if start_skerra "$toggle" && wait_until 10 test -s "$work/items.txt"; then
    item="$(head -n 1 "$work/items.txt")"
    menu() { "$tray_host" --menu "$item"; }
    expected='[{"label":"Read under pointer in 2 seconds"},{"label":"Read at text cursor"},{"label":"Try sample"},{"label":"Read clipboard"},{"label":"Copy last passage"},{"checked":false,"label":"Push to read"},{"checked":false,"label":"Hold Control–Alt only"},{"checked":false,"label":"Control–Alt–Enter reads at text cursor"},{"checked":false,"label":"Word tick"},{"label":"-"},{"label":"Enable Accessibility…"},{"label":"Make Chromium and Electron Apps Readable"},{"label":"Undo Readable App Entries"},{"checked":false,"label":"Record capture diagnostics (saves read text)"},{"label":"Open capture logs"},{"label":"Third-party notices"},{"label":"-"},{"label":"Quit Skerra"}]'
    if [ "$(menu)" = "$expected" ]; then
        pass "the tray menu has its 16 entries in order, without key equivalents"
    else
        fail "the tray menu has its 16 entries in order, without key equivalents" "$(menu)"
    fi
    xdotool key Escape
    wait_until 3 panel_hidden

    # The fixture's entry text goes to the clipboard the way a user copies it.
    read -r cx cy <<<"$(point_of "$(jq -c '.widgets.entry.bounds' "$work/gtk.json")")"
    xdotool mousemove "$cx" "$cy" click 1
    sleep 0.2
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    clip="$(jq -r '.widgets.entry.text' "$work/gtk.json")"
    "$tray_host" --click "$item" "Read clipboard"
    if wait_until 5 panel_shown && [ "$(current_word)" = "${clip%% *}" ]; then
        pass "\"Read clipboard\" reads the clipboard"
    else
        fail "\"Read clipboard\" reads the clipboard" "word: $(current_word), clipboard: $clip"
    fi

    "$tray_host" --click "$item" "Hold Control–Alt only"
    if wait_until 3 panel_hidden && menu | jq -e '.[5].checked and .[6].checked' >/dev/null &&
        jq -e '.pushToRead and .modifierOnly' "$XDG_CONFIG_HOME/skerra/preferences.json" >/dev/null; then
        pass "\"Hold Control–Alt only\" turns both modes on, dismisses and is stored"
    else
        fail "\"Hold Control–Alt only\" turns both modes on, dismisses and is stored" \
            "$(menu); $(cat "$XDG_CONFIG_HOME/skerra/preferences.json")"
    fi

    "$tray_host" --click "$item" "Quit Skerra"
    if wait_until 5 sh -c "! kill -0 $skerra_pid"; then
        pass "\"Quit Skerra\" ends the application"
        wait "$skerra_pid" 2>/dev/null
        skerra_pid=""
    else
        fail "\"Quit Skerra\" ends the application"
    fi
    stop_skerra
else
    fail "skerra registers its tray item with the watcher" "$(cat "$work/tray-host.log")"
fi

finish
