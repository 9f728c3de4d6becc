#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes keepers-guide.pdf from keepers-guide.fodt with LibreOffice. The PDF is kept in the
# repository so that the page geometry the tests see does not change with the fonts or the
# LibreOffice of the machine; run this only after changing the document. Hyphenated line ends
# need the British English hyphenation patterns (Debian package hyphen-en-gb).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
HOME="$profile" soffice -env:UserInstallation="file://$profile" --headless \
    --convert-to pdf --outdir "$here" "$here/keepers-guide.fodt"
