// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/FieldStrategies.h"

#include "CaptureLimits.h"
#include "TextWindowReads.h"
#include "skerra/core/MarkdownSections.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace skerra {

// Reads the frame once and keeps it in the field, even when the read failed and gave a default
// Rect. The returned reference points into the field and must not outlive it.
const Rect& FieldStrategies::frame(Field& field) {
    if (!field.frame) {
        field.frame = access_.frame(field.element);
    }
    return *field.frame;
}

CapturedText FieldStrategies::make(std::u16string text, const Rect& bounds, const Around& around,
                                   std::string method, std::int64_t blockCount) {
    return access_.recorder().captured(std::move(text), bounds, around.processID, std::move(method),
                                       blockCount);
}

// Joins the paragraph under the point with those after it, up to `count` in total. It gives up
// unless the point maps to a character and that character lies in one of the paragraphs found.
std::optional<CapturedText> FieldStrategies::paragraphStack(Field& field, const Around& around,
                                                            std::int64_t count) {
    const ax::Element& element = field.element;
    const auto visible =
        ElementAccess::cfRange(access_.attribute(element, ax::Attribute::visibleCharacterRange));
    const auto position = access_.characterRange(element, around.point);
    if (!position) {
        return std::nullopt;
    }
    const auto paragraphs =
        TextBlockResolver::paragraphs(field.value, visible, CaptureLimits::paragraphLimit);
    if (!paragraphs || paragraphs->empty()) {
        return std::nullopt;
    }
    // Ranges are half-open: an offset equal to a paragraph's end is not in that paragraph.
    const auto under =
        std::find_if(paragraphs->begin(), paragraphs->end(), [&](const TextBlock& p) {
            return p.range.location <= position->location && position->location < p.range.end();
        });
    if (under == paragraphs->end() || count <= 0) {
        return std::nullopt;
    }
    // Clamps the request to what is left. With five paragraphs, the fourth under the point and a
    // count of 4, available is 2 and the stack holds the last two.
    const auto available = static_cast<std::int64_t>(paragraphs->end() - under);
    const std::vector<TextBlock> stack(under, under + std::min(available, count));
    // Only the first paragraph has to be localized around the point; the later ones merely extend
    // the rectangle.
    const auto first = access_.rangeBounds(element, stack.front().range);
    if (!first || !TextBlockResolver::isLocalizedRange(*first, around.point, frame(field),
                                                       around.anchorBounds)) {
        return std::nullopt;
    }
    std::u16string text;
    for (std::size_t k = 0; k < stack.size(); ++k) {
        text += (k == 0 ? u"" : u"\n\n") + stack[k].text;
    }
    // The limit is in UTF-16 code units and includes the separators. A stack that is too long is
    // refused, not shortened.
    if (text.size() > CaptureLimits::stackLimit) {
        return std::nullopt;
    }
    Rect rect = Rect::null();
    for (const TextBlock& paragraph : stack) {
        // Paragraphs without a usable rectangle are left out of the union, so the result can cover
        // less than the text does.
        if (const auto r = access_.rangeBounds(element, paragraph.range)) {
            rect = rect.united(*r);
        }
    }
    return make(std::move(text), rect, around, "paragraph stack",
                static_cast<std::int64_t>(stack.size()));
}

// Looks the section up by character index, by heading text, or both. A missing position does not
// end the attempt; the lookup then gets no index. The heading text is read from the start element
// only for an automatic capture with anchor bounds.
std::optional<CapturedText> FieldStrategies::markdownSection(Field& field, const Around& around,
                                                             bool automatic, bool enclosing) {
    CaptureRecorder& recorder = access_.recorder();
    const auto position = access_.characterRange(field.element, around.point);
    std::optional<std::u16string> headingText;
    if (automatic && around.anchorBounds) {
        headingText = access_.textValue(around.start, true);
    }
    const std::optional<std::int64_t> index =
        position ? std::optional<std::int64_t>(position->location) : std::nullopt;
    auto section = MarkdownSections::section(field.value, index, headingText, enclosing);
    if (!section) {
        return std::nullopt;
    }
    const Rect bounds = access_.rangeBounds(field.element, section->range).value_or(frame(field));
    if (recorder.tracing()) { // the fixture holds a copy of the whole value
        CaptureFixture fixture;
        fixture.operation = CaptureFixture::Operation::markdownSection;
        fixture.source = field.value;
        fixture.index = index;
        fixture.enclosing = enclosing;
        fixture.headingText = headingText;
        recorder.recordCandidate("markdown section", std::move(fixture), section->text, bounds,
                                 true);
    }
    // Counts the paragraphs inside the section for the result. When they cannot be split, or there
    // are none, the count is 1.
    const auto paragraphs =
        TextBlockResolver::paragraphs(section->text, std::nullopt, CaptureLimits::paragraphLimit);
    const std::int64_t count =
        paragraphs ? std::max<std::int64_t>(static_cast<std::int64_t>(paragraphs->size()), 1) : 1;
    return make(std::move(section->text), bounds, around, "markdown section", count);
}

// Tries the most specific source first: a single-line field, then a positioned paragraph from the
// selection, then paragraphs matched by their bounds, and last the whole field if it is one
// paragraph. The first to succeed wins.
std::optional<CapturedText> FieldStrategies::paragraph(Field& field, const Around& around) {
    CaptureRecorder& recorder = access_.recorder();
    const ax::Element& element = field.element;
    const Point point = around.point;
    if (field.role == ElementRole::textField || field.role == ElementRole::comboBox) {
        if (auto text = TextBlockResolver::singleLineField(field.raw, frame(field), point)) {
            CaptureFixture fixture;
            fixture.operation = CaptureFixture::Operation::field;
            fixture.source = field.raw;
            fixture.point = point;
            fixture.bounds = frame(field);
            recorder.recordCandidate("single-line field", std::move(fixture), text, frame(field),
                                     true);
            return make(std::move(*text), frame(field), around, "single-line field", 1);
        }
    }
    if (auto positioned = selection_.positionedParagraph(element, field.raw, point,
                                                         around.processID, around.anchorBounds)) {
        return positioned;
    }
    const auto visible =
        ElementAccess::cfRange(access_.attribute(element, ax::Attribute::visibleCharacterRange));
    const std::vector<TextBlock> paragraphs =
        TextBlockResolver::paragraphs(field.value, visible, CaptureLimits::paragraphLimit)
            .value_or(std::vector<TextBlock>{});
    // Holds pointers into `paragraphs`, which must stay unchanged while they are in use.
    std::vector<std::pair<const TextBlock*, Rect>> placed;
    for (const TextBlock& candidate : paragraphs) {
        const auto rect = ElementAccess::rectangle(
            access_.parameter(element, ax::Attribute::boundsForRange, ax::Value{candidate.range}));
        if (rect &&
            TextBlockResolver::isLocalizedRange(*rect, point, frame(field), around.anchorBounds)) {
            placed.emplace_back(&candidate, *rect);
        }
    }
    // Exactly one paragraph may claim the point. With two candidates the choice would be a guess,
    // so neither is taken here.
    if (placed.size() == 1) {
        const auto& [only, rect] = placed.front();
        recorder.recordCandidate("paragraph bounds", std::nullopt, only->text, rect, true);
        return make(only->text, rect, around, "paragraph bounds", 1);
    }
    // The field's own frame can stand in for the paragraph's bounds only when the text is a single
    // paragraph and no visible range was reported.
    if (!visible && paragraphs.size() == 1 &&
        TextBlockResolver::isLocalizedRange(frame(field), point, frame(field),
                                            around.anchorBounds)) {
        return make(paragraphs.front().text, frame(field), around, "single paragraph field", 1);
    }
    return std::nullopt;
}

// Finds the paragraph under the point in long text from a window around the position instead of
// the whole value. Short text is left alone and gives no result.
std::optional<CapturedText>
FieldStrategies::paragraphInWindow(const Field& field, const Around& around, bool automatic) {
    // The line under the point is matched against every heading of the whole text.
    if (automatic && around.anchorBounds) {
        return std::nullopt;
    }
    // The position first: a backend may learn from it that the text is long, before reading
    // any of it.
    const auto position = access_.characterRange(field.element, around.point);
    if (!position) {
        return std::nullopt;
    }
    if (!TextWindowReads::isLong(access_, field.element)) {
        return std::nullopt;
    }
    const std::int64_t index = position->location;
    WindowAnswer<TextBlock> paragraph;
    // Preset to "no heading, no widening", so a capture that is not automatic neither widens the
    // window for headings nor is refused because of one.
    WindowAnswer<bool> heading{false, false, false};
    // The callback judges the window it is given and asks for more text on a side if either
    // question needs it. Its answers are kept in the outer variables, so after the call they
    // belong to the last window judged.
    const auto window =
        TextWindowReads::around(access_, field.element, index, [&](const TextWindow& read) {
            paragraph = TextBlockResolver::paragraph(read, index);
            if (automatic) {
                heading = MarkdownSections::mayHoldHeading(read, index);
            }
            return TextWindowReads::Need{paragraph.widenBefore || heading.widenBefore,
                                         paragraph.widenAfter || heading.widenAfter};
        });
    // Text that may hold a heading is refused here, as is a window in which the paragraph could
    // not be settled.
    if (!window || *heading.answer || !paragraph.answer) {
        return std::nullopt;
    }
    return selection_.placedParagraph(field.element, *paragraph.answer, around.point,
                                      around.processID, around.anchorBounds);
}

} // namespace skerra
