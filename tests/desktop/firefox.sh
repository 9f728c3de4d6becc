#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Debian's Firefox ESR on a local page, in a window on the current X display, with its
# accessibility tree published, and a throw-away profile removed when it exits.
# Usage: tests/desktop/firefox.sh [--pid-file FILE] PAGE [QUERY] [extra firefox options...]
#   PAGE is a file name under tests/desktop/pages (or a path); QUERY is appended to its URL;
#   FILE receives the browser's process id (the one that owns its window and its
#   accessible application).
# Runs in the foreground; stop it with SIGTERM (the profile is removed then too).
set -euo pipefail
source "$(dirname "$0")/browser-lib.sh"
browser_arguments firefox "$@"
browser="${SKERRA_FIREFOX:-/usr/lib/firefox-esr/firefox-esr}"
browser_profile "$browser" firefox-esr

# A quiet first start: no welcome page, default-browser question, telemetry or updates, and
# the accessibility service never refused.
cat >"$profile/user.js" <<'PREFS'
user_pref("accessibility.force_disabled", -1);
user_pref("app.update.enabled", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("trailhead.firstrun.didSeeAboutWelcome", true);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("gfx.webrender.software", true);
PREFS

# GNOME_ACCESSIBILITY: Gecko publishes its tree on the accessibility bus from the start. The
# browser runs with a window (never MOZ_HEADLESS): hit tests need real screen geometry.
unset MOZ_HEADLESS
GNOME_ACCESSIBILITY=1 MOZ_ENABLE_WAYLAND=0 "$browser" \
    --no-remote --new-instance --profile "$profile" --width 1280 --height 800 \
    "${browser_options[@]}" "$page_url" &
browser_wait
