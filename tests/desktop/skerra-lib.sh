# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after lib.sh's desktop_tier by the tiers that start the real `skerra` themselves:
# its path, its process (started with given preferences, stopped at exit), its log shown
# beside a failure, its single-instance service, the reader's window, the word the reader
# shows, read back through the accessibility bus ("Current word"), and the words seen one
# after another while it reads.
skerra="$build/app/skerra"
probe="$build/tests/desktop/skerra-atspi-probe"
skerra_pid=""
stop_skerra_at_exit() {
    [ -n "$skerra_pid" ] || return 0
    kill "$skerra_pid" 2>/dev/null || true
    wait "$skerra_pid" 2>/dev/null || true
}
on_cleanup stop_skerra_at_exit
fail_details() { [ ! -s "$work/skerra.log" ] || tail -n 8 "$work/skerra.log" | sed 's/^/     log: /'; }
current_word() { "$probe" --named "Current word" --pid "$skerra_pid" 2>/dev/null | jq -r '.text // empty'; }
has_word() { [ -n "$(current_word)" ]; }

# The reader's window: an X11 window search, or in a Wayland session (whose windows are no
# X11 windows) the reader's window on the accessibility bus.
panel_window() { xdotool search --onlyvisible --name '^Skerra Reader$' 2>/dev/null | head -n 1; }
panel_shown() {
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        "$probe" --named "Skerra Reader" --pid "$skerra_pid" >/dev/null 2>&1
    else
        [ -n "$(panel_window)" ]
    fi
}
panel_hidden() { ! panel_shown; }

# Whether Skerra holds its name on the session bus (its single-instance service).
service_up() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.skerra.Skerra | grep -q true
}

# start_skerra PREFERENCES_JSON [ENV=VALUE...]: starts the application with these
# preferences (ticks off: the desktop has no sound server) and environment, and waits until
# its welcome sample is on screen; fails the check and returns 1 when it does not come.
start_skerra() {
    mkdir -p "$XDG_CONFIG_HOME/skerra"
    printf '%s\n' "$1" >"$XDG_CONFIG_HOME/skerra/preferences.json"
    env "${@:2}" "$skerra" >"$work/skerra.log" 2>&1 &
    skerra_pid=$!
    if ! wait_until 20 service_up || ! wait_until 20 has_word; then
        fail "skerra did not start with its sample ($1)" "$(cat "$work/skerra.log")"
        return 1
    fi
}

stop_skerra() {
    [ -n "$skerra_pid" ] || return 0
    "$skerra" --quit >/dev/null 2>&1 || kill "$skerra_pid" 2>/dev/null
    wait_until 10 sh -c "! kill -0 $skerra_pid" || kill -9 "$skerra_pid" 2>/dev/null
    wait "$skerra_pid" 2>/dev/null
    skerra_pid=""
}

# watch_words SECONDS: prints each new current word, one a line, for up to SECONDS or until
# the panel hides.
watch_words() {
    local deadline last="" word
    deadline=$(awk -v s="$1" -v now="$(seconds)" 'BEGIN { printf "%.2f", now + s }')
    while awk -v d="$deadline" -v now="$(seconds)" 'BEGIN { exit !(now < d) }'; do
        word="$(current_word)"
        if [ -n "$word" ] && [ "$word" != "$last" ]; then
            printf '%s\n' "$word"
            last="$word"
        fi
        panel_shown || break
        sleep 0.05
    done
}
