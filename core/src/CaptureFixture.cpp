// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CaptureFixture.h"

#include "skerra/core/AccessibilityText.h"
#include "skerra/core/ContextBlocks.h"
#include "skerra/core/HeadingSections.h"
#include "skerra/core/InlineParagraph.h"
#include "skerra/core/JsonCoding.h"
#include "skerra/core/JsonDecodingError.h"
#include "skerra/core/MarkdownSections.h"
#include "skerra/core/SelectionSpacing.h"
#include "skerra/core/TextBlockResolver.h"

#include <array>
#include <utility>

namespace skerra {

using nlohmann::json;
using Operation = CaptureFixture::Operation;

namespace CaptureFixtureOperations {

namespace {

// Both directions of the name mapping read this one table, so a name that `encode` writes is a
// name that `decode` accepts. The size is part of the type: an eleventh row without a raised count
// does not compile, and a raised count without a row leaves a pair with an empty name.
constexpr std::array<std::pair<Operation, std::string_view>, 10> rawValues{{
    {Operation::inlineText, "inline"},
    {Operation::paragraph, "paragraph"},
    {Operation::normalize, "normalize"},
    {Operation::field, "field"},
    {Operation::siblingLine, "siblingLine"},
    {Operation::section, "section"},
    {Operation::markdownSection, "markdownSection"},
    {Operation::selection, "selection"},
    {Operation::paragraphStack, "paragraphStack"},
    {Operation::page, "page"},
}};

} // namespace

// The returned view points at a string literal in the table, so it stays valid for the whole run.
std::string_view rawValue(Operation operation) {
    for (const auto& [value, raw] : rawValues) {
        if (value == operation) {
            return raw;
        }
    }
    // Reached only for a value with no row in the table, so a new enumerator needs a row to keep
    // its own name through encoding and decoding.
    return "normalize";
}

// The match is exact, case included. An unknown name gives nothing here, and `decodeFixture` turns
// that into an error quoting the name.
std::optional<Operation> fromRawValue(std::string_view raw) {
    for (const auto& [value, name] : rawValues) {
        if (name == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace CaptureFixtureOperations

namespace {

// The blocks a section or stack replays: rebuilt from the gathered inputs when they were
// recorded, else the ready-made blocks.
std::optional<std::vector<SectionBlock>> replayBlocks(const CaptureFixture& f) {
    // The gathered inputs win even when ready-made blocks were recorded beside them, so a replay
    // also exercises the block building.
    if (f.contextInputs) {
        return ContextBlocks::blocks(*f.contextInputs);
    }
    // Still absent when neither list was recorded; the section and stack cases then resolve to
    // nothing.
    return f.blocks;
}

// Copies the text out and keeps "nothing found" distinct from a passage whose text is empty.
std::optional<std::u16string> textOf(const std::optional<ReadingSection>& section) {
    if (!section) {
        return std::nullopt;
    }
    return section->text;
}

// Shared by `encode` and the reach decoder in `decodeFixture`, so a new reach needs its row here
// to be written and read back. The decoder's error message lists the names separately.
constexpr std::array<std::pair<PageParagraphs::Reach, std::string_view>, 4> reaches{{
    {PageParagraphs::Reach::paragraph, "paragraph"},
    {PageParagraphs::Reach::automatic, "automatic"},
    {PageParagraphs::Reach::section, "section"},
    {PageParagraphs::Reach::blocks, "blocks"},
}};

// The passage of a recorded page: its lines measured again from the recorded boxes.
std::optional<std::u16string> pageText(const CaptureFixture& f) {
    // Only these three are required: the index goes on as an optional, and the reach and block
    // count have defaults below.
    if (!f.source || !f.lineBounds || !f.point) {
        return std::nullopt;
    }
    const std::vector<TextRange> ranges = PageParagraphs::lineRanges(*f.source);
    // Boxes belong to lines by position alone, so the counts must agree. A source that splits into
    // three ranges with two recorded boxes resolves to nothing; without this check the loop would
    // index past the last box.
    if (ranges.size() != f.lineBounds->size()) {
        return std::nullopt;
    }
    std::vector<PageLine> lines;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        lines.push_back({ranges[i], (*f.lineBounds)[i]});
    }
    const auto paragraphs = PageParagraphs::paragraphs(*f.source, lines);
    const auto index = PageParagraphs::paragraphAt(paragraphs, f.index, *f.point);
    if (!index) {
        return std::nullopt;
    }
    // A page without a recorded reach or block count is replayed with the automatic reach and a
    // count of 1.
    auto passage = PageParagraphs::passage(paragraphs, *index,
                                           f.reach.value_or(PageParagraphs::Reach::automatic),
                                           f.blockCount.value_or(1));
    if (!passage) {
        return std::nullopt;
    }
    return std::move(passage->text);
}

std::optional<std::u16string> textOf(const std::optional<TextBlock>& block) {
    if (!block) {
        return std::nullopt;
    }
    return block->text;
}

} // namespace

// Each case first checks the optional fields it dereferences. An absent result therefore means
// either that a needed input was not recorded or that the resolver found no passage; the caller
// cannot tell which.
std::optional<std::u16string> CaptureFixture::resolve() const {
    switch (operation) {
    case Operation::inlineText:
        if (!root) {
            return std::nullopt;
        }
        return InlineParagraph::text(*root, point);
    case Operation::paragraph: {
        if (!source || !index) {
            return std::nullopt;
        }
        // The plausibility check needs both the point and the bounds. With only one of them
        // recorded the paragraph is resolved without it, while missing container or anchor bounds
        // are passed on as absent.
        if (point && bounds &&
            !TextBlockResolver::isLocalizedRange(*bounds, *point, containerBounds, anchorBounds)) {
            return std::nullopt;
        }
        // The index is applied to the normalized text, not to the source as recorded.
        const std::u16string text = AccessibilityText::normalizeNullCells(*source);
        return textOf(TextBlockResolver::paragraph(text, *index));
    }
    case Operation::normalize:
        if (!source) {
            return std::nullopt;
        }
        return AccessibilityText::normalizeNullCells(*source);
    case Operation::field:
        if (!source || !point || !bounds) {
            return std::nullopt;
        }
        // The source goes in unnormalized because `singleLineField` turns NUL cells into spaces
        // itself.
        return TextBlockResolver::singleLineField(*source, *bounds, *point);
    case Operation::siblingLine: {
        if (!root || !point) {
            return std::nullopt;
        }
        // Two steps with the same point: first the line is picked from the tree under the root,
        // then its text is read as for an inline paragraph.
        const std::optional<InlineTextNode> line = InlineParagraph::siblingLine(*root, *point);
        if (!line) {
            return std::nullopt;
        }
        return InlineParagraph::text(*line, point);
    }
    case Operation::section: {
        if (!point) {
            return std::nullopt;
        }
        const auto sectionBlocks = replayBlocks(*this);
        if (!sectionBlocks) {
            return std::nullopt;
        }
        // A fixture holding just a point and blocks runs with enclosing false, complete true and
        // inferLayout false.
        return textOf(HeadingSections::section(*sectionBlocks, *point, enclosing.value_or(false),
                                               complete.value_or(true),
                                               inferLayout.value_or(false)));
    }
    case Operation::markdownSection:
        if (!source) {
            return std::nullopt;
        }
        // Neither the index nor the heading text is required; both are handed over as optionals.
        return textOf(
            MarkdownSections::section(*source, index, headingText, enclosing.value_or(false)));
    case Operation::selection:
        if (!source) {
            return std::nullopt;
        }
        // The source has two meanings here. With a root and bounds it is the selected text itself,
        // to be re-spaced from the geometry of the root's children; otherwise it is the whole
        // value, from which the selection range, if there is one, cuts the selection.
        if (root && bounds) {
            return SelectionSpacing::text(*source, *root, *bounds);
        }
        return TextBlockResolver::selectedText(*source, selectionRange);
    case Operation::paragraphStack: {
        // The block count is required for a stack, unlike for a page, where it defaults to 1.
        if (!point || !blockCount) {
            return std::nullopt;
        }
        const auto stackBlocks = replayBlocks(*this);
        if (!stackBlocks) {
            return std::nullopt;
        }
        return textOf(
            HeadingSections::stack(*stackBlocks, *point, *blockCount, complete.value_or(true)));
    }
    case Operation::page:
        return pageText(*this);
    }
    // With no default label above, a compiler can warn about an enumerator left out of the switch;
    // this return covers values that match no case.
    return std::nullopt;
}

// Absent fields are left out instead of being written as null. Inside this member the name
// `encode` would find only the member itself, so the using-declaration is what makes the
// `JsonCoding` overloads callable.
json CaptureFixture::encode() const {
    using JsonCoding::encode;
    json out{{"operation", std::string(CaptureFixtureOperations::rawValue(operation))}};
    if (root) {
        out["root"] = encode(*root);
    }
    // UTF-16 text goes through `JsonCoding` because the JSON library keeps its strings as UTF-8.
    if (source) {
        out["source"] = encode(*source);
    }
    if (index) {
        out["index"] = *index;
    }
    if (point) {
        out["point"] = encode(*point);
    }
    if (bounds) {
        out["bounds"] = encode(*bounds);
    }
    if (containerBounds) {
        out["containerBounds"] = encode(*containerBounds);
    }
    if (anchorBounds) {
        out["anchorBounds"] = encode(*anchorBounds);
    }
    if (blocks) {
        // Starting from an explicit array makes an empty list come out as []; a
        // default-constructed value with nothing pushed would be null.
        json list = json::array();
        for (const SectionBlock& block : *blocks) {
            list.push_back(encode(block));
        }
        out["blocks"] = std::move(list);
    }
    if (complete) {
        out["complete"] = *complete;
    }
    if (enclosing) {
        out["enclosing"] = *enclosing;
    }
    if (headingText) {
        out["headingText"] = encode(*headingText);
    }
    if (selectionRange) {
        out["selectionRange"] = encode(*selectionRange);
    }
    if (inferLayout) {
        out["inferLayout"] = *inferLayout;
    }
    if (blockCount) {
        out["blockCount"] = *blockCount;
    }
    // Written independently of the ready-made blocks, so a fixture holding both keeps both.
    if (contextInputs) {
        json list = json::array();
        for (const ContextBlockInput& input : *contextInputs) {
            list.push_back(encode(input));
        }
        out["contextInputs"] = std::move(list);
    }
    if (lineBounds) {
        json list = json::array();
        for (const Rect& line : *lineBounds) {
            list.push_back(encode(line));
        }
        out["lineBounds"] = std::move(list);
    }
    if (reach) {
        for (const auto& [value, raw] : reaches) {
            if (value == *reach) {
                out["reach"] = std::string(raw);
            }
        }
    }
    return out;
}

namespace {

// Decodes an optional array element by element. An exception from any element abandons the whole
// list, so a partly decoded one is never returned.
template <typename T, typename Decode>
std::optional<std::vector<T>> decodeList(const json& object, std::string_view key,
                                         Decode decodeElement) {
    const json* value = JsonCoding::optional(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string path(key);
    if (!value->is_array()) {
        throw JsonDecodingError(path + ": expected an array");
    }
    std::vector<T> out;
    out.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        // The element's path goes along for error messages: the third entry of "blocks" is
        // reported as "blocks[2]".
        out.push_back(decodeElement((*value)[i], path + "[" + std::to_string(i) + "]"));
    }
    return out;
}

// The single-value counterpart of `decodeList`: the key doubles as the path, and a failure leaves
// as whatever `decodeValue` throws.
template <typename T, typename Decode>
std::optional<T> decodeField(const json& object, std::string_view key, Decode decodeValue) {
    const json* value = JsonCoding::optional(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return decodeValue(*value, std::string(key));
}

// Fields are decoded whatever the operation is, so a malformed value fails the fixture even where
// `resolve` would not read it. Whether the operation has the fields it needs is not checked here;
// `resolve` finds that out.
CaptureFixture decodeFixture(const json& object) {
    using namespace JsonCoding;
    expectObject(object, "");
    const json& operationValue = required(object, "operation", "");
    // Checked before `get_ref`, which on another type would throw the JSON library's own
    // exception, and `decode` does not catch that.
    if (!operationValue.is_string()) {
        throw JsonDecodingError("operation: expected a string");
    }
    const std::string& raw = operationValue.get_ref<const std::string&>();
    const auto operation = CaptureFixtureOperations::fromRawValue(raw);
    if (!operation) {
        throw JsonDecodingError("operation: unrecognised operation \"" + raw + "\"");
    }
    CaptureFixture f;
    f.operation = *operation;
    f.root = decodeField<InlineTextNode>(object, "root", decodeNode);
    f.source = decodeField<std::u16string>(object, "source", decodeString);
    f.index = decodeField<std::int64_t>(object, "index", decodeInteger);
    f.point = decodeField<Point>(object, "point", decodePoint);
    f.bounds = decodeField<Rect>(object, "bounds", decodeRect);
    f.containerBounds = decodeField<Rect>(object, "containerBounds", decodeRect);
    f.anchorBounds = decodeField<Rect>(object, "anchorBounds", decodeRect);
    f.blocks = decodeList<SectionBlock>(object, "blocks", decodeBlock);
    f.complete = decodeField<bool>(object, "complete", decodeBool);
    f.enclosing = decodeField<bool>(object, "enclosing", decodeBool);
    f.headingText = decodeField<std::u16string>(object, "headingText", decodeString);
    f.selectionRange = decodeField<TextRange>(object, "selectionRange", decodeRange);
    f.inferLayout = decodeField<bool>(object, "inferLayout", decodeBool);
    f.blockCount = decodeField<std::int64_t>(object, "blockCount", decodeInteger);
    f.contextInputs = decodeList<ContextBlockInput>(object, "contextInputs", decodeContextInput);
    f.lineBounds = decodeList<Rect>(object, "lineBounds", decodeRect);
    f.reach = decodeField<PageParagraphs::Reach>(
        object, "reach", [](const json& value, const std::string& path) {
            // A value of another type and a string that matches no row both fall through to the
            // same error.
            if (value.is_string()) {
                for (const auto& [reach, name] : reaches) {
                    if (value.get_ref<const std::string&>() == name) {
                        return reach;
                    }
                }
            }
            throw JsonDecodingError(path +
                                    ": expected \"paragraph\", \"automatic\", \"section\" or "
                                    "\"blocks\"");
        });
    return f;
}

} // namespace

// Turns a decoding error into the message alternative of the result. Only `JsonDecodingError` is
// caught; other exceptions, such as a failed allocation, reach the caller.
CaptureFixture::Decoded CaptureFixture::decode(const json& object) {
    try {
        return decodeFixture(object);
    } catch (const JsonDecodingError& error) {
        // Copied into a string because the characters behind `what()` belong to the exception,
        // which ends with the handler.
        return std::string(error.what());
    }
}

} // namespace skerra
