#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what Skerra ships to a desktop and a distribution, on a build without the
# project's own flags: the AppStream metainfo, the .desktop entries, the man pages (and that
# they document every option the programs accept), the translations, and the Debian package
# (lintian without errors, the icon at every hicolor size).
# Usage: tests/packaging/check.sh BUILD_DIR
set -uo pipefail
build="$(realpath "$1")"
cd "$(dirname "$0")/../.."
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

for metainfo in packaging/*.metainfo.xml; do
    if out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)"; then pass; else
        fail "appstreamcli validate $metainfo:"; echo "$out" | sed 's/^/  /'
    fi
    newest="$(grep -m1 -oP '<release version="\K[^"]+' "$metainfo")"
    [ "$newest" = "$version" ] && pass ||
        fail "$metainfo: newest release $newest, but the project's version is $version"
done

for entry in packaging/*.desktop; do
    if out="$(desktop-file-validate "$entry" 2>&1)" && [ -z "$out" ]; then pass; else
        fail "desktop-file-validate $entry:"; echo "$out" | sed 's/^/  /'
    fi
done

# Every option a program lists in its help is in its man page.
documented() { # program man-page help-text
    local option missing=()
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$3" | sort -u); do
        grep -qF -- "${option//-/\\-}" "$2" || missing+=("$option")
    done
    [ ${#missing[@]} -eq 0 ] && pass || fail "$2 does not document ${missing[*]} of $1"
}
for page in docs/man/*.1; do
    if out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$page" 2>&1 >/dev/null)" && [ -z "$out" ]; then pass; else
        fail "man --warnings $page:"; echo "$out" | sed 's/^/  /'
    fi
    grep -q "^\.TH .*\"Skerra $version\"" "$page" && pass ||
        fail "$page does not name Skerra $version in its title line"
done
documented skerra docs/man/skerra.1 "$(QT_QPA_PLATFORM=offscreen "$build/app/skerra" --help)"
documented skerra-cli docs/man/skerra-cli.1 "$("$build/cli/skerra-cli" --help)"

# Every translation is complete, and the user's locale chooses it.
for ts in share/translations/*.ts; do
    grep -q 'type="unfinished"' "$ts" && fail "$ts has unfinished translations" || pass
done
german="$(LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen "$build/app/skerra" --help)"
grep -qF 'Das Begrüßungsbeispiel zeigen.' <<<"$german" && pass ||
    fail "skerra --help in a German locale is not German: $(head -3 <<<"$german")"

rm -f "$build"/skerra_*.deb
if (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then pass; else fail "cpack (see $build/cpack.log)"; fi
deb="$(ls "$build"/skerra_*.deb 2>/dev/null | head -1)"
if [ -n "$deb" ]; then
    # Errors fail; warnings and notes are shown for the record.
    if out="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)"; then pass; else
        fail "lintian $deb:"
    fi
    grep -v 'root privileges' <<<"$out" | sed 's/^/  lintian: /'
    contents="$(dpkg-deb -c "$deb")"
    for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
        grep -q "usr/share/icons/hicolor/$size/apps/skerra.png$" <<<"$contents" && pass ||
            fail "$deb has no $size icon"
    done
    for path in usr/share/icons/hicolor/scalable/apps/skerra.svg usr/share/metainfo/ \
        usr/share/applications/skerra.desktop usr/share/man/man1/skerra.1.gz \
        usr/share/man/man1/skerra-cli.1.gz usr/share/doc/skerra/copyright usr/bin/skerra \
        usr/bin/skerra-cli; do
        grep -q "\./$path" <<<"$contents" && pass || fail "$deb lacks /$path"
    done
fi

echo "packaging: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
