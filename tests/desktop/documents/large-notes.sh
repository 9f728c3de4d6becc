#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes 20,000 lines of field notes to FILE: 4,000 paragraphs of four lines and a blank line
# between them; every seventh paragraph has a line long enough to wrap in an editor window.
# Usage: tests/desktop/documents/large-notes.sh FILE
set -euo pipefail
awk 'BEGIN {
    for (p = 1; p <= 4000; p++) {
        printf "Entry %d. The tide came in at %d past the hour and the wind held from the west.\n", p, p % 60
        if (p % 7 == 0)
            printf "A long line that wraps: the gulls sat in rows along the breakwater while the ferry turned slowly at the end of the pier, waiting for the harbour master to wave it in, and nobody on the quay said a word about it.\n"
        else
            printf "Gulls over the breakwater, %d of them, and the ferry late again.\n", p % 90
        printf "Light rain after noon; the path to the old lighthouse was muddy.\n"
        printf "Closed the log at dusk.\n"
        if (p < 4000) printf "\n"
    }
}' >"${1:?usage: large-notes.sh FILE}"
