// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PageParagraphs.h"

#include "skerra/core/CharacterClasses.h"
#include "skerra/core/ListMarkers.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

namespace skerra::PageParagraphs {
namespace {

// Rebuilds paragraphs, headings and sections from the text of a page and the boxes of its printed
// lines. paragraphs() takes the lines in the given order, keeps one paragraph open and asks
// continues() whether the next line belongs to it, judging by size, line step, left edge and list
// markers. Once the paragraphs are closed, those set larger than the body text get heading levels.
// The remaining functions work on that result: paragraphAt() finds a paragraph, and passage()
// returns it, a stack of paragraphs or a section. The y axis grows downwards, and text positions
// count UTF-16 code units.
constexpr char16_t softHyphen = u'\u00AD';

// Line heights that differ by less than this fraction are the same type size.
constexpr double sizeTolerance = 0.15;
// How far, in line heights, the step to the next line may exceed the page's usual one before
// the lines belong to different paragraphs.
constexpr double gapTolerance = 0.25;
// How far, in line heights, a line may start off the paragraph's left edge.
constexpr double edgeTolerance = 0.4;
// Steps above this many line heights are never taken as the page's usual line spacing.
constexpr double largestLineStep = 1.8;
// The line step assumed when the page shows no two lines of a kind in a row.
constexpr double defaultLineStep = 1.2;

bool sameSize(double a, double b) {
    // The tolerance is taken from the larger height, so the order of the arguments does not
    // matter: 10 and 11.5 are the same size (1.5 against 1.725), 10 and 12 are not (2 against
    // 1.8).
    return std::abs(a - b) <= sizeTolerance * std::max(a, b);
}

char32_t lastCodePoint(std::u16string_view text, std::size_t* start = nullptr) {
    // The text must not be empty, or the index would wrap. If the last unit is the second half of
    // a surrogate pair, the index steps back to the first half, and that is what start receives.
    std::size_t index = text.size() - 1;
    if (index > 0 && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) {
        --index;
    }
    if (start != nullptr) {
        *start = index;
    }
    return Utf16::codePointAt(text, index);
}

bool isLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c));
}

bool isLetterOrDigit(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c));
}

bool isLowerCase(char32_t c) {
    return u_islower(static_cast<UChar32>(c));
}

bool isHyphen(char32_t c) {
    return c == U'-' || c == U'\u2010';
}

// The height of the body text: the median line height, each line weighted by its length, so
// that the many long lines of running text outweigh headings and captions.
double bodyHeight(std::span<const PageLine> lines) {
    std::vector<std::pair<double, std::int64_t>> heights;
    std::int64_t total = 0;
    for (const PageLine& line : lines) {
        const Rect box = line.bounds.standardized();
        if (!box.isEmpty() && line.range.length > 0) {
            heights.emplace_back(box.height(), line.range.length);
            total += line.range.length;
        }
    }
    // Zero tells the caller that there is no body height to compare with, and no paragraph is then
    // made a heading.
    if (heights.empty()) {
        return 0;
    }
    std::sort(heights.begin(), heights.end());
    std::int64_t seen = 0;
    for (const auto& [height, weight] : heights) {
        seen += weight;
        // Stops at the height where half of all the text has been passed. With 300 units of text
        // at height 10 and 30 at height 20, the first entry gives 600 against 330, so the result
        // is 10.
        if (2 * seen >= total) {
            return height;
        }
    }
    return heights.back().first;
}

// The page's usual step from one line to the next of the same size, in line heights.
double usualLineStep(std::span<const PageLine> lines) {
    std::vector<double> steps;
    const PageLine* previous = nullptr;
    for (const PageLine& line : lines) {
        const Rect box = line.bounds.standardized();
        if (box.isEmpty()) {
            continue;
        }
        if (previous != nullptr) {
            const Rect before = previous->bounds.standardized();
            const double step = (box.minY() - before.minY()) / before.height();
            // Keeps steps between real neighbours only. Small or negative steps come from pieces
            // of one printed line or from a jump back up the page, large ones from gaps between
            // blocks. Tops at 100 and 112 with height 10 give 1.2.
            if (sameSize(before.height(), box.height()) && step > 0.5 && step <= largestLineStep) {
                steps.push_back(step);
            }
        }
        previous = &line;
    }
    if (steps.empty()) {
        return defaultLineStep;
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. For an
    // even count this takes the upper of the two middle steps.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    return steps[steps.size() / 2];
}

// The paragraph being collected. A lineCount of 0 means that none has been started; paragraphs()
// relies on that after each reset.
struct OpenParagraph {
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
    // The boxes of its first, second and latest lines that have one.
    std::optional<Rect> first;
    // The first box that is not on the same printed line as the box before it. Later lines are
    // aligned with this one, because the first line may be indented or start with a bullet.
    std::optional<Rect> second;
    std::optional<Rect> latest;
    bool listItem = false;
};

// Whether `line`, with box `box`, continues the open paragraph.
bool continues(const OpenParagraph& open, std::u16string_view text, const Rect& box,
               double lineStep) {
    // Without a box on either side there is no position to judge by, so the line joins the open
    // paragraph.
    if (box.isEmpty() || !open.latest) {
        return true;
    }
    const Rect& before = *open.latest;
    const double height = before.height();
    // A change of type size ends the paragraph, which is what separates a heading from the text
    // below it.
    if (!sameSize(height, box.height())) {
        return false;
    }
    const double step = (box.minY() - before.minY()) / height;
    // With a height of 10, the next piece may start at most 4 to the left of the end of the piece
    // before it. A box at the same level but further left starts a new paragraph.
    if (std::abs(step) < 0.5) {
        // Another piece of the same printed line (a bullet and its text, split in two).
        return box.minX() >= before.maxX() - edgeTolerance * height;
    }
    // A negative step means that the line lies higher than the one before, as at the top of a next
    // column. With a usual step of 1.2, a step of 1.4 continues the paragraph and 1.5 ends it.
    if (step < 0 || step > lineStep + gapTolerance) {
        return false;
    }
    // Comes after the test for the same printed line, so a dash that begins a later piece of a
    // line does not start a new list item.
    if (ListMarkers::startsWithMarker(text)) {
        return false;
    }
    const double tolerance = edgeTolerance * height;
    if (!open.second) {
        // The second line: back to the left of an indented first line, level with it, or
        // under the text of a list item's first line (a hanging indent).
        return box.minX() <= open.first->minX() + tolerance || open.listItem;
    }
    // Deviations to both sides count, so a line indented like the start of a new paragraph ends
    // this one even when the line step is the usual one.
    return std::abs(box.minX() - open.second->minX()) <= tolerance;
}

} // namespace

// Gives the ranges of the lines that are not blank, without their line endings: "ab\r\n\ncd"
// yields the range at 0 and the range at 5, each of length 2.
std::vector<TextRange> lineRanges(std::u16string_view pageText) {
    std::vector<TextRange> ranges;
    std::size_t start = 0;
    while (start <= pageText.size()) {
        std::size_t end = pageText.find(u'\n', start);
        // For the last line this is one past the size, which ends the loop; an empty line at the
        // very end is still visited.
        const std::size_t next = end == std::u16string_view::npos ? pageText.size() + 1 : end + 1;
        if (end == std::u16string_view::npos) {
            end = pageText.size();
        }
        std::size_t stop = end;
        if (stop > start && pageText[stop - 1] == u'\r') {
            --stop;
        }
        const std::u16string_view line = pageText.substr(start, stop - start);
        if (!CharacterClasses::trimmed(line).empty()) {
            ranges.push_back(TextRange{static_cast<std::int64_t>(start),
                                       static_cast<std::int64_t>(stop - start)});
        }
        start = next;
    }
    return ranges;
}

std::u16string joinedLines(std::span<const std::u16string_view> lines) {
    std::u16string text;
    for (std::u16string_view raw : lines) {
        const std::u16string_view line = CharacterClasses::trimmed(raw);
        if (line.empty()) {
            continue;
        }
        if (!text.empty()) {
            std::size_t hyphenAt = 0;
            const char32_t last = lastCodePoint(text, &hyphenAt);
            const char32_t next = Utf16::codePointAt(line, 0);
            char32_t beforeHyphen = 0;
            bool wordBroken = false;
            // A hyphen that is the whole text so far has nothing before it, and lastCodePoint()
            // must not be given an empty text.
            if (isHyphen(last) && hyphenAt > 0) {
                beforeHyphen = lastCodePoint(std::u16string_view(text).substr(0, hyphenAt));
                wordBroken = isLetterOrDigit(beforeHyphen) && isLetterOrDigit(next);
            }
            // "exam-" and "ple" become "example". "2010-" and "2015" keep the hyphen and get no
            // space, because digits are not letters. A hyphen after a space, as in "text -", does
            // not break a word, so a space follows it. A soft hyphen at the end is removed in any
            // case.
            if (last == softHyphen || (wordBroken && isLetter(beforeHyphen) && isLowerCase(next))) {
                // A word hyphenated at the line end: whole again.
                text.resize(hyphenAt);
            } else if (!wordBroken) {
                text += u' ';
            }
            // Otherwise a compound broken at its own hyphen ("North-" "West"): kept as it is.
        }
        text += line;
    }
    return text;
}

// Each line goes into exactly one paragraph, and a paragraph is an unbroken run of lines. No
// lines, or more than the maximum, give an empty result.
std::vector<PageParagraph> paragraphs(std::u16string_view pageText,
                                      std::span<const PageLine> lines) {
    std::vector<PageParagraph> found;
    if (lines.empty() || lines.size() > maximumLines) {
        return found;
    }
    const double lineStep = usualLineStep(lines);
    const auto lineText = [&](const PageLine& line) {
        // The start is clamped because substr() throws when it lies past the end; a length that is
        // too large is cut by substr() itself. A negative length would turn into a huge one in the
        // cast, so it becomes 0.
        const auto start = static_cast<std::size_t>(std::clamp<std::int64_t>(
            line.range.location, 0, static_cast<std::int64_t>(pageText.size())));
        const auto length = static_cast<std::size_t>(std::max<std::int64_t>(line.range.length, 0));
        return pageText.substr(start, length);
    };

    const auto close = [&](const OpenParagraph& open) {
        PageParagraph paragraph;
        paragraph.firstLine = open.firstLine;
        paragraph.lineCount = open.lineCount;
        std::vector<std::u16string_view> texts;
        paragraph.bounds = Rect::null();
        for (std::size_t i = open.firstLine; i < open.firstLine + open.lineCount; ++i) {
            texts.push_back(lineText(lines[i]));
            if (!lines[i].bounds.isEmpty()) {
                paragraph.bounds = paragraph.bounds.united(lines[i].bounds.standardized());
            }
        }
        // withoutBullet() returns a view into the temporary joined text. It has to be copied
        // within this statement, before the temporary is destroyed.
        paragraph.text = std::u16string(ListMarkers::withoutBullet(joinedLines(texts)));
        const TextRange& first = lines[open.firstLine].range;
        const TextRange& last = lines[open.firstLine + open.lineCount - 1].range;
        // Runs from the start of the first line to the end of the last, so it still covers a
        // removed bullet and the line breaks in between. Its length can therefore differ from that
        // of the text.
        paragraph.range = TextRange{first.location, last.end() - first.location};
        found.push_back(std::move(paragraph));
    };

    OpenParagraph open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect box = lines[i].bounds.standardized();
        const std::u16string_view text = lineText(lines[i]);
        if (open.lineCount > 0 && !continues(open, text, box, lineStep)) {
            close(open);
            open = OpenParagraph{};
        }
        if (open.lineCount == 0) {
            open.firstLine = i;
            open.listItem = ListMarkers::startsWithMarker(text);
        }
        ++open.lineCount;
        if (!box.isEmpty()) {
            // Must be worked out before latest is replaced below. It keeps the text piece beside a
            // bullet from being taken as the second line, whose left edge the following lines are
            // measured against.
            const bool sameLine = open.latest && std::abs(box.minY() - open.latest->minY()) <
                                                     0.5 * open.latest->height();
            if (!open.first) {
                open.first = box;
            } else if (!open.second && !sameLine) {
                open.second = box;
            }
            open.latest = box;
        }
    }
    // The last paragraph has no following line to close it. There is at least one line here, so it
    // is not empty.
    close(open);

    // Headings: paragraphs set larger than the body text, ranked by size.
    const double body = bodyHeight(lines);
    std::vector<double> headingSizes;
    for (const PageParagraph& paragraph : found) {
        const Rect box = lines[paragraph.firstLine].bounds.standardized();
        if (body > 0 && !box.isEmpty() && box.height() > body * (1 + sizeTolerance)) {
            headingSizes.push_back(box.height());
        }
    }
    std::sort(headingSizes.begin(), headingSizes.end(), std::greater<>());
    std::vector<double> levels;
    for (double size : headingSizes) {
        // The sizes come in descending order, and each one is compared with the largest of its
        // group: 24, 22 and 14 give the levels 24 and 14, since 22 is within the tolerance of 24.
        if (levels.empty() || !sameSize(levels.back(), size)) {
            levels.push_back(size);
        }
    }
    for (PageParagraph& paragraph : found) {
        const Rect box = lines[paragraph.firstLine].bounds.standardized();
        if (body > 0 && !box.isEmpty() && box.height() > body * (1 + sizeTolerance)) {
            // A level is found for every heading, because each size either became a level or
            // matched one. In the example above, 22 gets level 1 and 14 gets level 2.
            const auto level = std::find_if(levels.begin(), levels.end(), [&](double size) {
                return sameSize(size, box.height());
            });
            paragraph.headingLevel = static_cast<int>(level - levels.begin()) + 1;
        }
    }
    return found;
}

std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs,
                                       std::int64_t utf16Index) {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const TextRange& range = paragraphs[i].range;
        // The end is included, so an index just behind the last character still belongs to the
        // paragraph. When two ranges meet, the earlier paragraph wins.
        if (range.location <= utf16Index && utf16Index <= range.end()) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs, Point point) {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (paragraphs[i].bounds.contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<Section> section(std::span<const PageParagraph> paragraphs, std::size_t index,
                               bool enclosing) {
    if (index >= paragraphs.size()) {
        return std::nullopt;
    }
    std::size_t heading = index;
    if (!paragraphs[heading].headingLevel) {
        if (!enclosing) {
            return std::nullopt;
        }
        // Walks back to the nearest heading above. If it reaches the first paragraph without
        // finding one, there is no section around the index.
        while (heading > 0 && !paragraphs[heading].headingLevel) {
            --heading;
        }
        if (!paragraphs[heading].headingLevel) {
            return std::nullopt;
        }
    }
    const int level = *paragraphs[heading].headingLevel;
    std::size_t end = heading + 1;
    // Collects paragraphs until a heading of the same or a higher rank, that is, a level number no
    // greater than this one. Headings further down the ranks stay in the section.
    while (end < paragraphs.size() &&
           !(paragraphs[end].headingLevel && *paragraphs[end].headingLevel <= level)) {
        ++end;
    }
    // A heading with nothing under it is not a section; for Reach::automatic, passage() then
    // returns the heading as a plain paragraph.
    if (end == heading + 1) {
        return std::nullopt;
    }
    Section result;
    result.bounds = Rect::null();
    for (std::size_t i = heading; i < end; ++i) {
        result.text += i == heading ? u"" : u"\n\n";
        result.text += paragraphs[i].text;
        result.bounds = result.bounds.united(paragraphs[i].bounds);
    }
    result.paragraphCount = end - heading;
    return result;
}

std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs,
                                       std::optional<std::int64_t> utf16Index, Point point) {
    std::optional<std::size_t> index;
    if (utf16Index) {
        index = paragraphAt(paragraphs, *utf16Index);
    }
    // The point is also tried when an index was given but lies in no paragraph, for example in a
    // gap between two ranges.
    return index ? index : paragraphAt(paragraphs, point);
}

std::optional<Passage> passage(std::span<const PageParagraph> paragraphs, std::size_t index,
                               Reach reach, std::int64_t count) {
    if (index >= paragraphs.size()) {
        return std::nullopt;
    }
    const PageParagraph& paragraph = paragraphs[index];
    switch (reach) {
    case Reach::blocks: {
        // Has to be ruled out before the cast below, which would turn a negative count into a huge
        // one.
        if (count <= 0) {
            return std::nullopt;
        }
        const std::size_t end =
            std::min(paragraphs.size(), index + static_cast<std::size_t>(count));
        // Reports how many paragraphs were really taken: index 3 and count 4 on a page of five
        // give an end of 5 and a count of 2.
        Passage stack{{}, Rect::null(), "paragraph stack", static_cast<std::int64_t>(end - index)};
        for (std::size_t i = index; i < end; ++i) {
            stack.text += (i == index ? u"" : u"\n\n") + paragraphs[i].text;
            stack.bounds = stack.bounds.united(paragraphs[i].bounds);
        }
        return stack;
    }
    case Reach::section:
    case Reach::automatic: {
        // Reach::section accepts any paragraph inside a section and gives nothing if there is
        // none. Reach::automatic takes a section only when the paragraph itself is a heading, and
        // otherwise falls back to that single paragraph.
        const bool enclosing = reach == Reach::section;
        if (enclosing || paragraph.headingLevel) {
            if (auto found = section(paragraphs, index, enclosing)) {
                return Passage{std::move(found->text), found->bounds, "page section",
                               static_cast<std::int64_t>(found->paragraphCount)};
            }
        }
        if (enclosing) {
            return std::nullopt;
        }
        break;
    }
    case Reach::paragraph:
        break;
    }
    return Passage{paragraph.text, paragraph.bounds, "page paragraph", 1};
}

} // namespace skerra::PageParagraphs
