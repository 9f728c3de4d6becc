# SPDX-License-Identifier: GPL-3.0-or-later
# What chromium.sh and firefox.sh share, sourced by both: their arguments
#   [--pid-file FILE] PAGE [QUERY] [extra browser options...]
# a throw-away profile removed when the browser exits, and the browser run in the foreground
# with its process id written to FILE.

# browser_arguments NAME ARGS...: sets pid_file, page (a file name under pages/ or a path),
# query and browser_options.
browser_arguments() {
    browser_name="$1"
    shift
    pid_file=""
    if [ "${1:-}" = "--pid-file" ]; then
        pid_file="${2:?--pid-file needs a file}"
        shift 2
    fi
    page="${1:?usage: $browser_name.sh [--pid-file FILE] PAGE [QUERY] [options...]}"
    query="${2:-}"
    shift $(($# >= 2 ? 2 : 1))
    browser_options=("$@")
    [ -f "$page" ] || page="$(dirname "${BASH_SOURCE[0]}")/pages/$page"
    [ -f "$page" ] || { echo "$browser_name.sh: no page $page" >&2; exit 2; }
    page_url="file://$(realpath "$page")$query"
}

# browser_profile EXECUTABLE PACKAGE: checks the browser is there and makes the profile folder.
browser_profile() {
    [ -x "$1" ] || { echo "$browser_name.sh: $1 not found (install the $2 package)" >&2; exit 2; }
    profile="$(mktemp -d -t "skerra-$browser_name.XXXXXX")"
    child=""
    trap browser_cleanup EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
}

browser_cleanup() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    rm -rf "$profile"
}

# browser_wait: after the browser was started in the background.
browser_wait() {
    child=$!
    [ -z "$pid_file" ] || echo "$child" >"$pid_file"
    wait "$child"
}
