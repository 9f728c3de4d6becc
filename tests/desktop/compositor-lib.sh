# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after skerra-lib.sh by the tiers that run Skerra under a Wayland compositor with
# Skerra's part in it (gnome.sh, kwin.sh): Skerra started as a Wayland client, the fixtures
# started and found among the compositor's windows, and the check that Control–Alt–Space
# reads exactly a paragraph with the reader placed by the rule. A tier defines `windows`
# first: the compositor's windows as a JSON list of {title, pid, above, frame, buffer}, the
# rectangles as [x, y, width, height] in the layout, and sets `scale`: layout pixels per
# pixel of a native Wayland client and of Skerra's own windows (2 on a monitor of scale 2 in
# a layout of physical pixels, else 1). The windows' entries also carry the compositor's `id`
# for them and whether they are `x11` clients; `logical_layout` is what the compositor says of
# its layout (true where it counts logical pixels).
scale=1
logical_layout=false

window_of() { windows | jq -c --argjson pid "$1" 'map(select(.pid == $pid)) | first // empty'; }
has_window() { [ -n "$(window_of "$1")" ]; }
# start_wayland_skerra [PUSH_TO_READ]: Skerra as a Wayland client, its sample shown and gone,
# toggling (or held with PUSH_TO_READ true).
start_wayland_skerra() {
    mkdir -p "$XDG_CONFIG_HOME/skerra"
    printf '{"pushToRead": %s, "modifierOnly": false, "wordTickEnabled": false, "readingSpeed": 600}\n' \
        "${1:-false}" >"$XDG_CONFIG_HOME/skerra/preferences.json"
    QT_QPA_PLATFORM=wayland "$skerra" >"$work/skerra.log" 2>&1 &
    skerra_pid=$!
    if ! wait_until 20 service_up || ! wait_until 20 has_word; then
        fail "skerra starts with its sample" "$(cat "$work/skerra.log")"
        finish
    fi
    wait_until 10 panel_hidden || { xdotool key Escape; wait_until 5 panel_hidden; }
}

# record_fixture NAME X Y: with SKERRA_RECORD_FIXTURES=DIR, the capture at (X, Y) through
# skerra-cli is recorded into DIR/TIER-NAME.json (NAME in lower case, a dash for every run of
# other characters, and the scale where it is not 1), given the compositor's report of the
# fixture window as `windows` lists it: the rectangles, process and client kind Skerra's part
# in the compositor reports, read from the compositor the same way. Nothing otherwise.
record_fixture() {
    [ -n "${SKERRA_RECORD_FIXTURES:-}" ] || return 0
    local name="$tier-$1"
    [ "$scale" = 1 ] || name="$name at scale $scale"
    name="$(tr '[:upper:]' '[:lower:]' <<<"$name" | sed -E 's/[^a-z0-9]+/-/g; s/^-|-$//g')"
    local report answer
    report="$(window_of "$fixture_pid" | jq -c --argjson x "$2" --argjson y "$3" \
        --argjson s "$scale" --argjson logical "$logical_layout" '
        def rect: [[.[0], .[1]], [.[2], .[3]]];
        {pointer: [$x, $y], scale: $s, logicalLayout: $logical,
         window: {id, processID: .pid, client: (if .x11 then "x11" else "wayland" end),
                  frame: (.frame | rect), buffer: (.buffer | rect)}}')"
    mkdir -p "$SKERRA_RECORD_FIXTURES"
    answer="$("$build/cli/skerra-cli" capture --at "$2,$3" --compositor "$report" \
        --record "$SKERRA_RECORD_FIXTURES/$name.json" 2>&1)"
    if jq -e '.text' <<<"$answer" >/dev/null 2>&1; then
        pass "$1: recorded $name.json: $(jq -c '{method, text: .text[0:60]}' <<<"$answer")"
    else
        fail "$1: recorded $name.json" "$answer"
    fi
}

# reads_paragraph NAME FIXTURE_JSON INDEX X Y: with the pointer at (X, Y), Control–Alt–Space
# shows the paragraph's words, first to last and only those, and the reader's frame sits as
# the rule puts it (centred on the pointer, its top 24 pixels below it, 16 inside the screen).
reads_paragraph() {
    local name="$1" report="$2" index="$3" x="$4" y="$5"
    [ "$scale" = 1 ] || name="$name at scale $scale"
    local text
    text="$(jq -r ".paragraphs[$index].text" "$report")"
    # shellcheck disable=SC2206
    local words=($text)
    record_fixture "$1" "$x" "$y"
    xdotool mousemove "$x" "$y"
    sleep 0.3
    xdotool key ctrl+alt+space
    if ! wait_until 6 has_word; then
        fail "$name: reads the paragraph under the pointer" "nothing shown"
        return
    fi
    # The shell moves the reader once it is shown.
    local reader=""
    placed() {
        reader="$(windows | jq -c 'map(select(.title == "Skerra Reader")) | first // empty')"
        [ -n "$reader" ] && jq -e --argjson x "$1" --argjson y "$2" --argjson s "$scale" '
            .frame as [$fx, $fy, $fw, $fh] | .above and
            ((($fx + $fw / 2) - $x | fabs) <= 2 * $s or $fx == 16 * $s or $fx + $fw == 1024 - 16 * $s) and
            ((($fy - $y - 24 * $s) | fabs) <= 2 * $s or ($y - 24 * $s - ($fy + $fh) | fabs) <= 2 * $s)' \
            <<<"$reader" >/dev/null
    }
    local placed_by_rule=no
    if wait_until 3 placed "$x" "$y"; then placed_by_rule=yes; fi
    watch_words 40 >"$work/seen.txt"
    # The words are looked at through the accessibility bus, slower than they pass on a busy
    # machine: every word seen is the paragraph's, in order, the last one last, and the capture
    # took as many words as the paragraph has.
    local captured
    captured="$(grep -oE 'Captured [0-9]+ words' "$work/skerra.log" | tail -n 1 | grep -oE '[0-9]+')"
    if [ "$captured" = "${#words[@]}" ] &&
        [ "$(tail -n 1 "$work/seen.txt")" = "${words[${#words[@]} - 1]}" ] &&
        is_ordered_subsequence "$work/seen.txt" "${words[@]}"; then
        pass "$name: reads the paragraph under the pointer"
    else
        fail "$name: reads the paragraph under the pointer" \
            "expected ${#words[@]} words: $text; captured ${captured:-none}; seen: $(tr '\n' ' ' <"$work/seen.txt")"
    fi
    if [ "$placed_by_rule" = yes ]; then
        pass "$name: the reader is placed by the rule and kept above"
    else
        placed "$x" "$y"
        fail "$name: the reader is placed by the rule and kept above" "pointer $x,$y; reader $reader"
    fi
    wait_until 5 panel_hidden
    sleep 0.5
}

# start_window_fixture NAME ENV...: starts a fixture window and waits for its report and its
# window among the compositor's.
start_window_fixture() {
    local name="$1"
    shift
    env "$@" --report "$work/$name.json" >"$work/$name.log" 2>&1 &
    fixture_pid=$!
    started+=("$fixture_pid")
    if ! wait_until 20 test -s "$work/$name.json" || ! wait_until 10 has_window "$fixture_pid" ||
        ! wait_until 20 "$probe" --find "$(jq -r '.paragraphs[1].text' "$work/$name.json" | cut -c1-40)" --pid "$fixture_pid"; then
        fail "$name fixture started" "$(cat "$work/$name.log")"
        return 1
    fi
    sleep 0.5
}

# The middle of a paragraph's first line, in the layout: its window-relative place moved by
# where the toolkit's coordinates start (GTK 3 on Wayland: its surface; Qt: below its own
# title bar, inside its border).
# A native client's pixels are `scale` layout pixels; SCALE is 1 for an X11 client.
paragraph_point() { # paragraph_point FIXTURE_JSON INDEX ORIGIN_X ORIGIN_Y [SCALE]
    jq -r --argjson ox "$3" --argjson oy "$4" --argjson s "${5:-$scale}" ".paragraphs[$2].firstLine |
        \"\(\$ox + (.[0][0] + .[1][0] / 2) * \$s | floor) \(\$oy + (.[0][1] + .[1][1] / 2) * \$s | floor)\"" "$1"
}


# write_notes: a text file of two paragraphs for the editors, $work/notes.txt, and what the
# first one reads as, $work/notes.json.
write_notes() {
    local first="The sensor above the old pier reads the tide every ten minutes and writes it into the keepers' log."
    printf '%s\n\nA second paragraph follows, so that the first one has a neighbour to keep apart from.\n' \
        "$first" >"$work/notes.txt"
    jq -n --arg t "$first" '{paragraphs: [{text: $t}]}' >"$work/notes.json"
}
# notes_range: where the editor says the first paragraph's first words are, relative to its
# window, as [[x, y], [width, height]].
notes_range() { "$probe" --range "The sensor above the old" --pid "$fixture_pid" 2>/dev/null | jq -ce '.windowBounds'; }

# reads_gtk4_editor: GNOME's text editor (GTK 4) as a Wayland client reads its first paragraph;
# the point is the paragraph's first words, where the editor says they are relative to its
# frame, moved by the frame's place.
reads_gtk4_editor() {
    write_notes
    GDK_BACKEND=wayland gnome-text-editor --standalone "$work/notes.txt" >"$work/gte.log" 2>&1 &
    fixture_pid=$!
    started+=("$fixture_pid")
    if wait_until 20 has_window "$fixture_pid" && wait_until 20 notes_range >/dev/null; then
        sleep 0.5
        read -r px py <<<"$(jq -r --argjson frame "$(window_of "$fixture_pid" | jq -c .frame)" --argjson s "$scale" \
            '"\($frame[0] + (.[0][0] + .[1][0] / 2) * $s | floor) \($frame[1] + (.[0][1] + .[1][1] / 2) * $s | floor)"' \
            <<<"$(notes_range)")"
        reads_paragraph "GTK 4 (Wayland)" "$work/notes.json" 0 "$px" "$py"
    else
        fail "GTK 4 text editor started" "$(tail -n 5 "$work/gte.log")"
    fi
    stop_fixture
}

# reads_qt5_editor: FeatherPad (Qt 5) as a Wayland client reads its first paragraph. Qt counts
# from below the decorations it draws: found from the frame and the size its window states (a
# border as wide on the left, right and bottom, the title bar on top).
reads_qt5_editor() {
    write_notes
    QT_QPA_PLATFORM=wayland featherpad --standalone "$work/notes.txt" >"$work/featherpad.log" 2>&1 &
    fixture_pid=$!
    started+=("$fixture_pid")
    local size
    if wait_until 20 has_window "$fixture_pid" && wait_until 20 notes_range >/dev/null &&
        size="$("$probe" --named "$work/notes.txt" --pid "$fixture_pid" 2>/dev/null | jq -ce '.bounds[1]')"; then
        sleep 0.5
        read -r px py <<<"$(window_of "$fixture_pid" | jq -r --argjson size "$size" --argjson r "$(notes_range)" --argjson s "$scale" '
            .frame as [$x, $y, $w, $h] | (($w - $size[0] * $s) / 2) as $border | ($y + $h - $size[1] * $s - $border) as $top |
            "\($x + $border + ($r[0][0] + $r[1][0] / 2) * $s | floor) \($top + ($r[0][1] + $r[1][1] / 2) * $s | floor)"')"
        reads_paragraph "Qt 5 (Wayland)" "$work/notes.json" 0 "$px" "$py"
    else
        fail "Qt 5 text editor started" "$(tail -n 5 "$work/featherpad.log")"
    fi
    stop_fixture
}

# reads_gtk3_wayland: the GTK 3 fixture as a Wayland client reads its second paragraph; its own
# coordinates start at its whole surface.
reads_gtk3_wayland() {
    if start_window_fixture gtk3 GDK_BACKEND=wayland "$gtk_fixture"; then
        read -r ox oy <<<"$(window_of "$fixture_pid" | jq -r '"\(.buffer[0]) \(.buffer[1])"')"
        read -r px py <<<"$(paragraph_point "$work/gtk3.json" 1 "$ox" "$oy")"
        reads_paragraph "GTK 3 (Wayland)" "$work/gtk3.json" 1 "$px" "$py"
        stop_fixture
    fi
}

# ignores_stranger_shortcut LOGICAL_LAYOUT: a shortcut report that does not come from the
# compositor's connection starts no reading.
ignores_stranger_shortcut() {
    local before
    before="$(grep -c 'Captured [0-9]* words' "$work/skerra.log")"
    gdbus call --session --dest org.skerra.Skerra --object-path /org/skerra/Skerra \
        --method org.skerra.Skerra.EyeShortcut '<Control><Alt>space' true \
        "{'x': <100.0>, 'y': <100.0>, 'scale': <1.0>, 'logical-layout': <$1>}" >/dev/null 2>&1
    sleep 1
    if panel_hidden && [ "$(grep -c 'Captured [0-9]* words' "$work/skerra.log")" = "$before" ]; then
        pass "a shortcut report from another client is ignored"
    else
        fail "a shortcut report from another client is ignored"
    fi
}
