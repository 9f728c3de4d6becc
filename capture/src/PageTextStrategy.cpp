// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/PageTextStrategy.h"

#include "skerra/core/PageParagraphs.h"

#include <algorithm>

namespace skerra {

std::optional<CapturedText> PageTextStrategy::read(const ax::Element& page, Point point,
                                                   std::int32_t processID,
                                                   const CaptureScope& scope) {
    CaptureRecorder& recorder = access_.recorder();
    const std::u16string text = access_.string(page, ax::Attribute::value).value_or(u"");
    const std::vector<TextRange> ranges = PageParagraphs::lineRanges(text);
    recorder.note("page lines=" + std::to_string(ranges.size()));
    if (ranges.empty() || ranges.size() > PageParagraphs::maximumLines) {
        return std::nullopt;
    }

    // One box per printed line. A line whose box cannot be read keeps an empty one and is
    // taken as part of the paragraph before it; a page measured only in part is not split.
    std::vector<PageLine> lines;
    lines.reserve(ranges.size());
    for (const TextRange& range : ranges) {
        if (!access_.open()) {
            recorder.note("page lines measured=" + std::to_string(lines.size()));
            return std::nullopt;
        }
        lines.push_back({range, access_.rangeBounds(page, range).value_or(Rect{})});
    }
    const std::vector<PageParagraph> paragraphs = PageParagraphs::paragraphs(text, lines);

    std::optional<std::size_t> index;
    if (const auto position = access_.characterRange(page, point)) {
        index = PageParagraphs::paragraphAt(paragraphs, position->location);
    }
    if (!index) {
        index = PageParagraphs::paragraphAt(paragraphs, point);
    }
    if (!index) {
        recorder.note("page: no paragraph at the pointer");
        return std::nullopt;
    }
    const PageParagraph& paragraph = paragraphs[*index];

    switch (scope.kind) {
    case CaptureScope::Kind::blocks: {
        if (scope.count <= 0) {
            return std::nullopt;
        }
        const std::size_t end =
            std::min(paragraphs.size(), *index + static_cast<std::size_t>(scope.count));
        std::u16string joined;
        Rect bounds = Rect::null();
        for (std::size_t i = *index; i < end; ++i) {
            joined += (i == *index ? u"" : u"\n\n") + paragraphs[i].text;
            bounds = bounds.united(paragraphs[i].bounds);
        }
        return recorder.captured(std::move(joined), bounds, processID, "paragraph stack",
                                 static_cast<std::int64_t>(end - *index));
    }
    case CaptureScope::Kind::section:
    case CaptureScope::Kind::automatic: {
        const bool enclosing = scope.kind == CaptureScope::Kind::section;
        if (enclosing || paragraph.headingLevel) {
            if (auto section = PageParagraphs::section(paragraphs, *index, enclosing)) {
                return recorder.captured(std::move(section->text), section->bounds, processID,
                                         "page section",
                                         static_cast<std::int64_t>(section->paragraphCount));
            }
        }
        if (enclosing) {
            return std::nullopt;
        }
        break;
    }
    case CaptureScope::Kind::paragraph:
        break;
    }
    return recorder.captured(paragraph.text, paragraph.bounds, processID, "page paragraph", 1);
}

} // namespace skerra
