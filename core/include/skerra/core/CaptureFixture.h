// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ContextBlockInput.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"
#include "skerra/core/PageParagraphs.h"
#include "skerra/core/SectionBlock.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skerra {

// The inputs one capture strategy handed to its resolver, recorded so that the passage can
// be rebuilt later without the other application.
struct CaptureFixture {
    enum class Operation {
        inlineText, // "inline"
        paragraph,
        normalize,
        field,
        siblingLine,
        section,
        markdownSection,
        selection,
        paragraphStack,
        page, // a printed page's paragraphs from its text and line boxes
    };

    Operation operation = Operation::normalize;
    std::optional<InlineTextNode> root;
    std::optional<std::u16string> source;
    std::optional<std::int64_t> index;
    std::optional<Point> point;
    std::optional<Rect> bounds;
    std::optional<Rect> containerBounds;
    std::optional<Rect> anchorBounds;
    std::optional<std::vector<SectionBlock>> blocks;
    std::optional<bool> complete;
    std::optional<bool> enclosing;
    std::optional<std::u16string> headingText;
    std::optional<TextRange> selectionRange;
    std::optional<bool> inferLayout;
    std::optional<std::int64_t> blockCount;
    std::optional<std::vector<ContextBlockInput>> contextInputs;
    // page: the box of each of the page text's lines, and how much around the point is read.
    std::optional<std::vector<Rect>> lineBounds;
    std::optional<PageParagraphs::Reach> reach;

    // The passage the recorded strategy would produce, or nothing when an input it needs is
    // missing or the resolver finds no passage.
    std::optional<std::u16string> resolve() const;

    // The JSON object of the fixture: "operation" and every present field, nothing else.
    nlohmann::json encode() const;

    // A decoded fixture, or the reason the object is not one.
    using Decoded = std::variant<CaptureFixture, std::string>;
    static Decoded decode(const nlohmann::json& object);

    friend bool operator==(const CaptureFixture&, const CaptureFixture&) = default;
};

namespace CaptureFixtureOperations {

// The JSON string of an operation ("inline", "paragraph", ...).
std::string_view rawValue(CaptureFixture::Operation operation);
std::optional<CaptureFixture::Operation> fromRawValue(std::string_view raw);

} // namespace CaptureFixtureOperations

} // namespace skerra
