// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/MarkdownSections.h"

#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cstddef>

namespace skerra::MarkdownSections {

namespace {

// Finds the headings of a Markdown text, both "#" lines and underlined titles, and cuts out the
// section that belongs to one of them. headings() makes one pass over the lines and carries two
// pieces of state, the open code fence and the previous line. section() runs that pass, picks a
// heading by position or by title, and extends it to the next heading of the same or a higher
// rank. mayHoldHeading() is a rough test on a window of the text, which also says whether a wider
// window is needed. Offsets and lengths count UTF-16 code units.
constexpr std::size_t maximumTextLength = 1'000'000;
// Applies to the trimmed section; a longer one yields no result and is not cut short.
constexpr std::size_t maximumSectionLength = 16'000;
constexpr std::size_t maximumIndent = 3;
constexpr std::size_t minimumFenceRun = 3;
constexpr std::size_t minimumUnderlineLength = 3;
constexpr std::size_t deepestAtxLevel = 6;

// Every line-break and horizontal white-space character lies in the BMP, and no surrogate
// code unit belongs to either class, so the trimming below can look at code units.
std::u16string_view withoutLineBreaksAtEnds(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && CharacterClasses::isLineBreak(text[first])) {
        ++first;
    }
    while (last > first && CharacterClasses::isLineBreak(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::u16string_view withoutHorizontalWhiteSpaceAtEnds(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && CharacterClasses::isHorizontalWhiteSpace(text[first])) {
        ++first;
    }
    while (last > first && CharacterClasses::isHorizontalWhiteSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::size_t runLength(std::u16string_view text, char16_t unit) {
    std::size_t run = 0;
    while (run < text.size() && text[run] == unit) {
        ++run;
    }
    return run;
}

// The White_Space property, which is what `\s` means in an ICU regular expression; every
// such character lies in the BMP.
bool isSpace(char16_t unit) {
    return CharacterClasses::hasWhiteSpaceProperty(unit);
}

// Removes an optional closing sequence: white space, one or more "#", optional white space,
// at the end. Such a match can only start in the run of white space right before the last
// run of "#", and the leftmost match starts where that run starts.
std::u16string_view withoutClosingSequence(std::u16string_view title) {
    std::size_t end = title.size();
    while (end > 0 && isSpace(title[end - 1])) {
        --end;
    }
    std::size_t marks = end;
    while (marks > 0 && title[marks - 1] == u'#') {
        --marks;
    }
    // Without a "#" at the end the title goes back unchanged. For "Title ##", end is 8, marks is 6
    // and start is 5, which leaves "Title".
    if (marks == end) {
        return title;
    }
    std::size_t start = marks;
    while (start > 0 && isSpace(title[start - 1])) {
        --start;
    }
    // The marks count as a closing sequence only when white space precedes them: "C#" has start
    // equal to marks and is kept whole.
    return start < marks ? title.substr(0, start) : title;
}

// The fence that is open at the current line. Both values are kept because a closing line must use
// the same mark in a run at least as long.
struct Fence {
    char16_t mark = 0;
    std::size_t run = 0;
};

// A line of the text without its line feed; a carriage return may still be there. The view points
// into the caller's text, and offset is the line's start in it. isFence is set for lines inside an
// open fence too, if they start with a long enough run of marks.
struct Line {
    std::size_t offset = 0;
    std::u16string_view text;
    bool isFence = false;
};

// Applies a fence line to the open fence, if any.
void updateFence(std::optional<Fence>& open, char16_t mark, std::size_t run,
                 std::u16string_view rest) {
    // Any text after the opening run is ignored, but a closing run must stand alone. After "```",
    // the line "````" closes the block, while "~~~" and "``` cpp" leave it open.
    if (!open) {
        open = Fence{mark, run};
    } else if (open->mark == mark && run >= open->run &&
               withoutHorizontalWhiteSpaceAtEnds(rest).empty()) {
        open.reset();
    }
}

std::optional<Heading> atxHeading(std::u16string_view content, const Line& line) {
    const std::size_t marks = runLength(content, u'#');
    if (marks < 1 || marks > deepestAtxLevel) {
        return std::nullopt;
    }
    // White space must follow the marks, so "#tag" is no heading. A line of marks alone passes and
    // gives a heading with an empty title.
    if (marks < content.size() &&
        !CharacterClasses::hasWhiteSpaceProperty(Utf16::codePointAt(content, marks))) {
        return std::nullopt;
    }
    const std::u16string_view title =
        withoutClosingSequence(withoutHorizontalWhiteSpaceAtEnds(content.substr(marks)));
    // The range covers the whole line, with its indent and marks, not just the title.
    return Heading{std::u16string(title), static_cast<std::int64_t>(marks),
                   TextRange{static_cast<std::int64_t>(line.offset),
                             static_cast<std::int64_t>(line.text.size())}};
}

bool isUnderline(std::u16string_view content) {
    if (content.empty() || (content.front() != u'=' && content.front() != u'-')) {
        return false;
    }
    const std::u16string_view underline = withoutHorizontalWhiteSpaceAtEnds(content);
    // The whole line must be one repeated character: "---" passes, while "--", "- - -" and "--="
    // do not.
    return underline.size() >= minimumUnderlineLength &&
           runLength(underline, underline.front()) == underline.size();
}

bool covers(const Heading& heading, std::size_t offset) {
    const auto position = static_cast<std::int64_t>(offset);
    return heading.range.location <= position && position < heading.range.end();
}

} // namespace

// Returns the headings in text order, which section() relies on when it searches backwards and
// looks for the end. A text above the length limit gives an empty list, the same as a text without
// headings.
std::vector<Heading> headings(std::u16string_view text) {
    std::vector<Heading> found;
    if (text.size() > maximumTextLength) {
        return found;
    }
    std::optional<Fence> fence;
    std::optional<Line> previous;
    std::size_t offset = 0;
    while (true) {
        const std::size_t feed = text.find(u'\n', offset);
        const std::size_t end = feed == std::u16string_view::npos ? text.size() : feed;
        Line line{offset, text.substr(offset, end - offset), false};

        // Lines are split at line feeds only, so text with CRLF endings leaves a carriage return
        // here. It has to go, because the fence and underline checks trim only horizontal white
        // space.
        const std::u16string_view trimmed = withoutLineBreaksAtEnds(line.text);
        const std::size_t indent = runLength(trimmed, u' ');
        // A line indented by four or more spaces can neither open nor close a fence nor be a
        // heading, but it still becomes the previous line and so can be the title above an
        // underline.
        if (indent <= maximumIndent) {
            const std::u16string_view content = trimmed.substr(indent);
            const char16_t first = content.empty() ? u'\0' : content.front();
            const std::size_t fenceRun =
                (first == u'`' || first == u'~') ? runLength(content, first) : 0;
            if (fenceRun >= minimumFenceRun) {
                line.isFence = true;
                updateFence(fence, first, fenceRun, content.substr(fenceRun));
            } else if (!fence) {
                // Reached only outside a fence, so a "# comment" inside a code block is not taken
                // for a heading.
                if (std::optional<Heading> atx = atxHeading(content, line)) {
                    found.push_back(std::move(*atx));
                } else if (previous && isUnderline(content)) {
                    // The title line must be text: neither a fence line (the end of a code
                    // block) nor a line of the heading found just before, such as the
                    // underline of a setext heading or an ATX heading followed by a rule.
                    const std::u16string_view title = CharacterClasses::trimmed(previous->text);
                    if (!title.empty() && !previous->isFence &&
                        (found.empty() || !covers(found.back(), previous->offset))) {
                        // The heading is found at its underline, but its range starts at the title
                        // line: "Title\n---" gives level 2 and the range from 0 with length 9.
                        found.push_back(
                            Heading{std::u16string(title), first == u'=' ? 1 : 2,
                                    TextRange{static_cast<std::int64_t>(previous->offset),
                                              static_cast<std::int64_t>(end - previous->offset)}});
                    }
                }
            }
        }
        previous = line;
        if (feed == std::u16string_view::npos) {
            break;
        }
        offset = feed + 1;
    }
    return found;
}

std::optional<TextBlock> section(std::u16string_view text, std::optional<std::int64_t> utf16Index,
                                 const std::optional<std::u16string>& matching, bool enclosing) {
    const std::vector<Heading> all = headings(text);
    std::optional<std::u16string_view> wanted;
    if (matching) {
        wanted = CharacterClasses::trimmed(*matching);
    }
    const auto matches = [&](const Heading& heading) {
        // The wanted text may be the bare title or the complete heading line, so both "Setup" and
        // "## Setup" find the line "## Setup". Without a wanted text every heading matches.
        if (!wanted || heading.title == *wanted) {
            return true;
        }
        const std::u16string_view line =
            text.substr(static_cast<std::size_t>(heading.range.location),
                        static_cast<std::size_t>(heading.range.length));
        return CharacterClasses::trimmed(line) == *wanted;
    };

    std::optional<std::size_t> chosen;
    if (utf16Index) {
        const std::int64_t position = *utf16Index;
        // Searches from the end so that the nearest heading at or before the position wins. With
        // enclosing set, the position may be anywhere after the heading's start; otherwise it must
        // lie on the heading's own lines.
        for (std::size_t i = all.size(); i > 0; --i) {
            const Heading& heading = all[i - 1];
            const bool holds =
                heading.range.location <= position && (enclosing || position < heading.range.end());
            if (holds && matches(heading)) {
                chosen = i - 1;
                break;
            }
        }
    }
    if (!chosen && wanted) {
        // The position gave nothing, so the title alone decides, and only if it matches exactly
        // one heading in the whole text.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (matches(all[i])) {
                if (chosen) {
                    return std::nullopt; // ambiguous
                }
                chosen = i;
            }
        }
    }
    if (!chosen) {
        return std::nullopt;
    }

    const Heading& heading = all[*chosen];
    const auto start = static_cast<std::size_t>(heading.range.location);
    std::size_t end = text.size();
    for (std::size_t i = *chosen + 1; i < all.size(); ++i) {
        // Deeper headings stay inside: for levels 2, 3, 2, the section of the first heading runs
        // through the second and stops at the third.
        if (all[i].level <= heading.level) {
            end = static_cast<std::size_t>(all[i].range.location);
            break;
        }
    }
    const std::u16string_view body = CharacterClasses::trimmed(text.substr(start, end - start));
    if (body.empty() || body.size() > maximumSectionLength) {
        return std::nullopt;
    }
    // The text is trimmed but the range is not: it runs up to the next heading, or to the end of
    // the text, blank lines included.
    return TextBlock{std::u16string(body), TextRange{static_cast<std::int64_t>(start),
                                                     static_cast<std::int64_t>(end - start)}};
}

WindowAnswer<bool> mayHoldHeading(const TextWindow& window, std::int64_t utf16Index) {
    const std::u16string_view text = window.text;
    const std::int64_t local = utf16Index - window.start;
    WindowAnswer<bool> result;
    // An index outside the window has no line to test, so the answer is false and only the widen
    // flags carry information. An index equal to the window's size counts as outside.
    if (local < 0 || local >= static_cast<std::int64_t>(text.size())) {
        result.widenBefore = local < 0;
        result.widenAfter = local >= 0 && !window.atTextEnd;
        result.answer = false;
        return result;
    }
    const auto index = static_cast<std::size_t>(local);
    // The index's line (a line feed at the index ends it) and the next one.
    const std::size_t before =
        index == 0 ? std::u16string_view::npos : text.rfind(u'\n', index - 1);
    const std::size_t lineEnd = text.find(u'\n', index);
    // npos must be passed on as it is: npos + 1 wraps to 0, and the search would then find a line
    // feed at the start of the window.
    const std::size_t nextEnd =
        lineEnd == std::u16string_view::npos ? lineEnd : text.find(u'\n', lineEnd + 1);
    // No line feed on a side means that the line is cut off there, unless the window already
    // reaches that end of the text.
    result.widenBefore = before == std::u16string_view::npos && !window.atTextStart;
    result.widenAfter = nextEnd == std::u16string_view::npos && !window.atTextEnd;
    const std::size_t lineStart = before == std::u16string_view::npos ? 0 : before + 1;
    // Every heading line and underline starts with one of these after its indent.
    const auto headingLike = [&](std::size_t from, std::size_t to) {
        while (from < to && (text[from] == u' ' || CharacterClasses::isLineBreak(text[from]))) {
            ++from;
        }
        return from < to && (text[from] == u'#' || text[from] == u'=' || text[from] == u'-');
    };
    const std::size_t ownEnd = std::min(lineEnd, text.size());
    const std::size_t next = std::min(ownEnd + 1, text.size());
    // The next line matters because a title such as "Title" is only marked as a heading by the
    // "===" below it. The answer is a "maybe": a list item "- x" gives true as well.
    result.answer =
        headingLike(lineStart, ownEnd) || headingLike(next, std::min(nextEnd, text.size()));
    return result;
}

} // namespace skerra::MarkdownSections
