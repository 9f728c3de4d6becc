// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/PageTextStrategy.h"

#include "skerra/core/PageParagraphs.h"

#include <algorithm>
#include <utility>

namespace skerra {

namespace {

// Finds the passage of a page's text at a point by cutting the text into lines, measuring a box
// for each and grouping the lines into paragraphs. The read method asks access_ for the text, the
// boxes and the character at the point, then hands plain values to PageParagraphs, which groups
// the lines and picks the passage. The requested scope decides how far that passage reaches. Each
// step depends on the one before, so a step without a usable result ends the read with an empty
// optional.
PageParagraphs::Reach reachOf(CaptureScope::Kind scope) {
    switch (scope) {
    case CaptureScope::Kind::paragraph:
        return PageParagraphs::Reach::paragraph;
    case CaptureScope::Kind::section:
        return PageParagraphs::Reach::section;
    case CaptureScope::Kind::blocks:
        return PageParagraphs::Reach::blocks;
    case CaptureScope::Kind::automatic:
        break;
    }
    return PageParagraphs::Reach::automatic;
}

} // namespace

std::optional<CapturedText> PageTextStrategy::read(const ax::Element& page, Point point,
                                                   std::int32_t processID,
                                                   const CaptureScope& scope) {
    CaptureRecorder& recorder = access_.recorder();
    const std::u16string text = access_.string(page, ax::Attribute::value).value_or(u"");
    const std::vector<TextRange> ranges = PageParagraphs::lineRanges(text);
    recorder.note("page lines=" + std::to_string(ranges.size()));
    // Too many lines are refused before measuring, since each line costs a separate rangeBounds
    // request.
    if (ranges.empty() || ranges.size() > PageParagraphs::maximumLines) {
        return std::nullopt;
    }

    // One box per printed line. A line whose box cannot be read keeps an empty one and is
    // taken as part of the paragraph before it; a page measured only in part is not split.
    std::vector<PageLine> lines;
    lines.reserve(ranges.size());
    for (const TextRange& range : ranges) {
        // Asked again before each line, so a long page stops between two requests once access_ is
        // no longer open.
        if (!access_.open()) {
            recorder.note("page lines measured=" + std::to_string(lines.size()));
            return std::nullopt;
        }
        lines.push_back({range, access_.rangeBounds(page, range).value_or(Rect{})});
    }
    const std::vector<PageParagraph> paragraphs = PageParagraphs::paragraphs(text, lines);

    const auto position = access_.characterRange(page, point);
    // Without a character position the read still goes on: paragraphAt gets an empty index and has
    // the point to go by.
    const std::optional<std::int64_t> at =
        position ? std::optional<std::int64_t>(position->location) : std::nullopt;
    const std::optional<std::size_t> index = PageParagraphs::paragraphAt(paragraphs, at, point);
    if (!index) {
        recorder.note("page: no paragraph at the pointer");
        return std::nullopt;
    }
    const PageParagraphs::Reach reach = reachOf(scope.kind);
    auto passage = PageParagraphs::passage(paragraphs, *index, reach, scope.count);
    if (!passage) {
        return std::nullopt;
    }
    if (recorder.tracing()) { // the fixture holds a copy of the page's text
        CaptureFixture fixture;
        fixture.operation = CaptureFixture::Operation::page;
        fixture.source = text;
        fixture.index = at;
        fixture.point = point;
        fixture.lineBounds.emplace();
        for (const PageLine& line : lines) {
            fixture.lineBounds->push_back(line.bounds);
        }
        fixture.reach = reach;
        if (reach == PageParagraphs::Reach::blocks) {
            fixture.blockCount = scope.count;
        }
        // Recorded before the return below, which moves the text and the method out of the
        // passage.
        recorder.recordCandidate(passage->method, std::move(fixture), passage->text,
                                 passage->bounds, true);
    }
    return recorder.captured(std::move(passage->text), passage->bounds, processID,
                             std::move(passage->method), passage->blockCount);
}

} // namespace skerra
