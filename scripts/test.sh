#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test tier:
#   1. unit and capture tests (GoogleTest through ctest), release build;
#   2. the same suites under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. command-line checks of skerra-cli on real files and standard input;
#   4. a build as distributions make it (Release, the compiler's default flags, warnings not
#      errors), its Debian package checked by lintian, the desktop metadata and man pages;
#   5. each fuzz target for 30 seconds (clang, libFuzzer, sanitizers), from a fixed seed so
#      that a finding repeats on the next run; scripts/fuzz.sh alone explores new seeds;
#   6. desktop tests: real GTK, Qt and Chromium windows on a headless X11 desktop, the
#      document applications (Evince, LibreOffice Writer, GTK 4, Geany, Qt 5 editors), the
#      tray application itself driven by keys and its tray menu, and reading at the text
#      cursor on that desktop and on weston nested in it (Wayland clients), and reading under
#      the pointer in GNOME Shell and in KWin nested in it, through Skerra's extension and
#      script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all

echo "== build (release)"
scripts/build.sh default
echo "== unit tests (release)"
ctest --preset default -j "$(nproc)"

echo "== build (sanitizers)"
scripts/build.sh asan
echo "== unit tests (sanitizers)"
# Each suite runs as one process here: starting a sanitized process per test case would
# cost more than the tests themselves.
for suite in build/asan/tests/*_tests; do
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$suite" --gtest_brief=1
done

echo "== command-line tests"
tests/cli/run.sh build/default/cli/skerra-cli

echo "== build (release, the compiler's default flags)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKERRA_BUILD_TESTS=OFF \
    -DSKERRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
echo "== package, desktop metadata and man pages"
tests/packaging/check.sh build/release

echo "== fuzzing"
SKERRA_FUZZ_SEED=1 scripts/fuzz.sh 30

echo "== desktop tests"
tests/desktop/session.sh tests/desktop/smoke.sh build/default
tests/desktop/session.sh tests/desktop/reader.sh build/default
tests/desktop/session.sh tests/desktop/capture.sh build/default
tests/desktop/session.sh tests/desktop/documents.sh build/default
tests/desktop/session.sh tests/desktop/app.sh build/default
tests/desktop/session.sh tests/desktop/notice.sh build/default
tests/desktop/session.sh --plain tests/desktop/launch.sh build/default
tests/desktop/session.sh tests/desktop/textcursor.sh build/default
tests/desktop/session.sh tests/desktop/wayland.sh build/default
tests/desktop/session.sh tests/desktop/gnome.sh build/default
SKERRA_GNOME_SCALE=2 tests/desktop/session.sh tests/desktop/gnome.sh build/default
tests/desktop/session.sh tests/desktop/kwin.sh build/default
