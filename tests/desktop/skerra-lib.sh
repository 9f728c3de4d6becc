# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced after lib.sh's desktop_tier by the tiers that start the real `skerra` themselves:
# its path, its process (stopped at exit), its log shown beside a failure, the word the
# reader shows, read back through the accessibility bus ("Current word"), and the words seen
# one after another while it reads.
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
# watch_words SECONDS: each new current word, one a line, for up to SECONDS or until the
# panel hides (the tier defines panel_shown).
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
# is_ordered_subsequence SEEN_FILE WORDS...: every seen word is one of WORDS, in their order
# (a busy desktop may skip a word between two looks). A word may be seen cut short: the
# probe asks for the length and the text in two requests, and the word can change between.
is_ordered_subsequence() {
    local seen="$1"
    shift
    awk -v words="$*" 'BEGIN { n = split(words, w, " "); i = 1 }
        { while (i <= n && index(w[i], $0) != 1) i++; if (i > n) { bad = 1; exit } i++ }
        END { exit bad }' "$seen"
}
