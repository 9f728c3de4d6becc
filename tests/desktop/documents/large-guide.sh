#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a long harbour guide in one of two forms: a PDF of 300 A4 pages of five paragraphs
# each, set in Helvetica (the viewer's own substitute), every paragraph starting "Page P,
# paragraph K."; or a flat OpenDocument text of 1,800 paragraphs under a heading every 100
# (209 pages in Writer), every paragraph starting "Paragraph N.".
# Usage: tests/desktop/documents/large-guide.sh pdf|fodt FILE
set -euo pipefail
form="${1:?usage: large-guide.sh pdf|fodt FILE}"
file="${2:?usage: large-guide.sh pdf|fodt FILE}"
# The lines of a paragraph after its opening words, as printed in the PDF (about 80
# characters each) and joined for the text document.
lines='the tide came in at the turn of the hour and the wind held from the west while
the ferry waited at the end of the pier. Gulls sat in rows along the breakwater,
and the harbour master walked the quay twice before noon, counting the boats that
were moored in the inner basin. Light rain fell after noon; the path to the old
lighthouse was muddy and nobody went up to look at the lamp until the evening,
when the keeper came down to the jetty and wrote the weather into the logbook.'
case "$form" in
pdf)
    awk -v body="$lines" 'BEGIN {
        n = split(body, line, "\n")
        pages = 300
        out("%PDF-1.4")
        out("1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj")
        kids = ""
        for (p = 1; p <= pages; p++) kids = kids " " (2 * p + 2) " 0 R"
        out("2 0 obj << /Type /Pages /Kids [" kids " ] /Count " pages " >> endobj")
        out("3 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj")
        for (p = 1; p <= pages; p++) {
            content = "BT /F1 11 Tf 14 TL 72 770 Td"
            for (k = 1; k <= 5; k++) {
                content = content sprintf(" (Page %d, paragraph %d. Near the end of the season) Tj", p, k)
                for (i = 1; i <= n; i++) content = content " T* (" line[i] ") Tj"
                content = content " T* T*"
            }
            content = content " ET"
            out((2 * p + 2) " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents " (2 * p + 3) " 0 R >> endobj")
            out((2 * p + 3) " 0 obj << /Length " length(content) " >> stream")
            out(content)
            out("endstream endobj")
        }
        objects = 2 * pages + 4
        xref = position
        print "xref"
        print "0 " objects
        print "0000000000 65535 f "
        for (o = 1; o < objects; o++) printf "%010d 00000 n \n", offset[o]
        print "trailer << /Size " objects " /Root 1 0 R >>"
        print "startxref"
        print xref
        print "%%EOF"
    }
    # Prints a line, keeping the byte offset of each object for the cross-reference table.
    function out(text) {
        if (match(text, /^[0-9]+ 0 obj/)) offset[substr(text, 1, index(text, " ") - 1) + 0] = position
        print text
        position += length(text) + 1
    }' >"$file"
    ;;
fodt)
    awk -v body="$lines" 'BEGIN {
        gsub(/\n/, " ", body)
        print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        print "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
        for (p = 1; p <= 1800; p++) {
            if (p % 100 == 1) printf "<text:h text:outline-level=\"1\">Part %d</text:h>\n", int(p / 100) + 1
            printf "<text:p>Paragraph %d. Near the end of the season %s</text:p>\n", p, body
        }
        print "</office:text></office:body></office:document>"
    }' >"$file"
    ;;
*)
    echo "usage: large-guide.sh pdf|fodt FILE" >&2
    exit 2
    ;;
esac
