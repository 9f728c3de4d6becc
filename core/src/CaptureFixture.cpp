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

namespace {

constexpr std::array<std::pair<CaptureFixture::Operation, std::string_view>, 9> operationNames{{
    {CaptureFixture::Operation::inline_, "inline"},
    {CaptureFixture::Operation::paragraph, "paragraph"},
    {CaptureFixture::Operation::normalize, "normalize"},
    {CaptureFixture::Operation::field, "field"},
    {CaptureFixture::Operation::siblingLine, "siblingLine"},
    {CaptureFixture::Operation::section, "section"},
    {CaptureFixture::Operation::markdownSection, "markdownSection"},
    {CaptureFixture::Operation::selection, "selection"},
    {CaptureFixture::Operation::paragraphStack, "paragraphStack"},
}};

json encodeInput(const ContextBlockInput& input) {
    if (const auto* block = std::get_if<ContextBlockInput::Block>(&input.value)) {
        return json{{"block", json{{"_0", JsonCoding::encode(block->block)}}}};
    }
    if (const auto* field = std::get_if<ContextBlockInput::Field>(&input.value)) {
        json bounds = json::array();
        for (const Rect& rect : field->paragraphBounds) {
            bounds.push_back(JsonCoding::encode(rect));
        }
        return json{
            {"field", json{{"source", JsonCoding::encode(std::u16string_view(field->source))},
                           {"bounds", JsonCoding::encode(field->bounds)},
                           {"paragraphBounds", std::move(bounds)}}}};
    }
    const auto& line = std::get<ContextBlockInput::Line>(input.value);
    return json{{"line", json{{"_0", JsonCoding::encode(line.node)}}}};
}

ContextBlockInput decodeInput(const json& value, const std::string& path) {
    JsonCoding::expectObject(value, path);
    int cases = 0;
    for (const char* key : {"block", "field", "line"}) {
        cases += value.contains(key) ? 1 : 0;
    }
    if (cases != 1) {
        throw JsonDecodingError(path + ": Invalid number of keys found, expected one.");
    }
    if (value.contains("block")) {
        const std::string inner = JsonCoding::member(path, "block");
        const json& block = JsonCoding::required(value, "block", path);
        return ContextBlockInput::block(JsonCoding::decodeBlock(
            JsonCoding::required(block, "_0", inner), JsonCoding::member(inner, "_0")));
    }
    if (value.contains("field")) {
        const std::string inner = JsonCoding::member(path, "field");
        const json& field = JsonCoding::required(value, "field", path);
        const json& bounds = JsonCoding::required(field, "paragraphBounds", inner);
        if (!bounds.is_array()) {
            throw JsonDecodingError(JsonCoding::member(inner, "paragraphBounds") +
                                    ": expected an array");
        }
        std::vector<Rect> paragraphBounds;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            paragraphBounds.push_back(
                JsonCoding::decodeRect(bounds[i], JsonCoding::member(inner, "paragraphBounds") +
                                                      "[" + std::to_string(i) + "]"));
        }
        return ContextBlockInput::field(
            JsonCoding::decodeString(JsonCoding::required(field, "source", inner),
                                     JsonCoding::member(inner, "source")),
            JsonCoding::decodeRect(JsonCoding::required(field, "bounds", inner),
                                   JsonCoding::member(inner, "bounds")),
            std::move(paragraphBounds));
    }
    const std::string inner = JsonCoding::member(path, "line");
    const json& line = JsonCoding::required(value, "line", path);
    return ContextBlockInput::line(JsonCoding::decodeNode(JsonCoding::required(line, "_0", inner),
                                                          JsonCoding::member(inner, "_0")));
}

std::optional<std::vector<SectionBlock>> fixtureBlocks(const CaptureFixture& fixture) {
    if (fixture.contextInputs) {
        return ContextBlocks::blocks(std::span<const ContextBlockInput>(*fixture.contextInputs));
    }
    return fixture.blocks;
}

} // namespace

std::string_view CaptureFixture::operationName(Operation operation) {
    for (const auto& [value, name] : operationNames) {
        if (value == operation) {
            return name;
        }
    }
    return "paragraph";
}

std::optional<CaptureFixture::Operation> CaptureFixture::operationNamed(std::string_view name) {
    for (const auto& [value, text] : operationNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> CaptureFixture::resolve() const {
    switch (operation) {
    case Operation::inline_:
        if (!root) {
            return std::nullopt;
        }
        return InlineParagraph::text(*root, point);
    case Operation::paragraph: {
        if (!source || !index) {
            return std::nullopt;
        }
        if (point && bounds) {
            if (containerBounds && anchorBounds) {
                if (!TextBlockResolver::isLocalizedRange(*bounds, *point, containerBounds,
                                                         anchorBounds)) {
                    return std::nullopt;
                }
            } else if (!bounds->contains(*point)) {
                return std::nullopt;
            }
        }
        const auto block =
            TextBlockResolver::paragraph(AccessibilityText::normalizeNullCells(*source), *index);
        if (!block) {
            return std::nullopt;
        }
        return block->text;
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
        return TextBlockResolver::singleLineField(*source, *bounds, *point);
    case Operation::siblingLine: {
        if (!root || !point) {
            return std::nullopt;
        }
        const auto line = InlineParagraph::siblingLine(*root, *point);
        if (!line) {
            return std::nullopt;
        }
        return InlineParagraph::text(*line, point);
    }
    case Operation::section: {
        if (!point || (!contextInputs && !blocks)) {
            return std::nullopt;
        }
        const auto list = fixtureBlocks(*this);
        if (!list) {
            return std::nullopt;
        }
        const auto found =
            HeadingSections::section(*list, *point, enclosing.value_or(false),
                                     complete.value_or(true), inferLayout.value_or(false));
        if (!found) {
            return std::nullopt;
        }
        return found->text;
    }
    case Operation::markdownSection: {
        if (!source) {
            return std::nullopt;
        }
        const auto found =
            MarkdownSections::section(*source, index, headingText, enclosing.value_or(false));
        if (!found) {
            return std::nullopt;
        }
        return found->text;
    }
    case Operation::selection:
        if (!source) {
            return std::nullopt;
        }
        if (root && bounds) {
            return SelectionSpacing::text(*source, *root, *bounds);
        }
        return TextBlockResolver::selectedText(*source, selectionRange);
    case Operation::paragraphStack: {
        if (!point || !blockCount || (!contextInputs && !blocks)) {
            return std::nullopt;
        }
        const auto list = fixtureBlocks(*this);
        if (!list) {
            return std::nullopt;
        }
        const auto found =
            HeadingSections::stack(*list, *point, *blockCount, complete.value_or(true));
        if (!found) {
            return std::nullopt;
        }
        return found->text;
    }
    }
    return std::nullopt;
}

json CaptureFixture::toJson() const {
    json out = json::object();
    out["operation"] = std::string(operationName(operation));
    if (root) {
        out["root"] = JsonCoding::encode(*root);
    }
    if (source) {
        out["source"] = JsonCoding::encode(std::u16string_view(*source));
    }
    if (index) {
        out["index"] = *index;
    }
    if (point) {
        out["point"] = JsonCoding::encode(*point);
    }
    if (bounds) {
        out["bounds"] = JsonCoding::encode(*bounds);
    }
    if (containerBounds) {
        out["containerBounds"] = JsonCoding::encode(*containerBounds);
    }
    if (anchorBounds) {
        out["anchorBounds"] = JsonCoding::encode(*anchorBounds);
    }
    if (blocks) {
        json list = json::array();
        for (const SectionBlock& block : *blocks) {
            list.push_back(JsonCoding::encode(block));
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
        out["headingText"] = JsonCoding::encode(std::u16string_view(*headingText));
    }
    if (selectionRange) {
        out["selectionRange"] = JsonCoding::encode(*selectionRange);
    }
    if (inferLayout) {
        out["inferLayout"] = *inferLayout;
    }
    if (blockCount) {
        out["blockCount"] = *blockCount;
    }
    if (contextInputs) {
        json list = json::array();
        for (const ContextBlockInput& input : *contextInputs) {
            list.push_back(encodeInput(input));
        }
        out["contextInputs"] = std::move(list);
    }
    return out;
}

CaptureFixture CaptureFixture::fromJson(const json& value, const std::string& path) {
    const json& operationValue = JsonCoding::required(value, "operation", path);
    const std::string operationPath = JsonCoding::member(path, "operation");
    if (!operationValue.is_string()) {
        throw JsonDecodingError(operationPath + ": expected a string");
    }
    const auto operation = operationNamed(operationValue.get<std::string>());
    if (!operation) {
        throw JsonDecodingError(operationPath + ": unrecognised operation \"" +
                                operationValue.get<std::string>() + "\"");
    }
    CaptureFixture fixture;
    fixture.operation = *operation;
    const auto at = [&](std::string_view key) {
        return JsonCoding::member(path, key);
    };
    if (const json* item = JsonCoding::optional(value, "root")) {
        fixture.root = JsonCoding::decodeNode(*item, at("root"));
    }
    if (const json* item = JsonCoding::optional(value, "source")) {
        fixture.source = JsonCoding::decodeString(*item, at("source"));
    }
    if (const json* item = JsonCoding::optional(value, "index")) {
        fixture.index = JsonCoding::decodeInteger(*item, at("index"));
    }
    if (const json* item = JsonCoding::optional(value, "point")) {
        fixture.point = JsonCoding::decodePoint(*item, at("point"));
    }
    if (const json* item = JsonCoding::optional(value, "bounds")) {
        fixture.bounds = JsonCoding::decodeRect(*item, at("bounds"));
    }
    if (const json* item = JsonCoding::optional(value, "containerBounds")) {
        fixture.containerBounds = JsonCoding::decodeRect(*item, at("containerBounds"));
    }
    if (const json* item = JsonCoding::optional(value, "anchorBounds")) {
        fixture.anchorBounds = JsonCoding::decodeRect(*item, at("anchorBounds"));
    }
    if (const json* item = JsonCoding::optional(value, "blocks")) {
        if (!item->is_array()) {
            throw JsonDecodingError(at("blocks") + ": expected an array");
        }
        std::vector<SectionBlock> list;
        for (std::size_t i = 0; i < item->size(); ++i) {
            list.push_back(
                JsonCoding::decodeBlock((*item)[i], at("blocks") + "[" + std::to_string(i) + "]"));
        }
        fixture.blocks = std::move(list);
    }
    if (const json* item = JsonCoding::optional(value, "complete")) {
        fixture.complete = JsonCoding::decodeBool(*item, at("complete"));
    }
    if (const json* item = JsonCoding::optional(value, "enclosing")) {
        fixture.enclosing = JsonCoding::decodeBool(*item, at("enclosing"));
    }
    if (const json* item = JsonCoding::optional(value, "headingText")) {
        fixture.headingText = JsonCoding::decodeString(*item, at("headingText"));
    }
    if (const json* item = JsonCoding::optional(value, "selectionRange")) {
        fixture.selectionRange = JsonCoding::decodeRange(*item, at("selectionRange"));
    }
    if (const json* item = JsonCoding::optional(value, "inferLayout")) {
        fixture.inferLayout = JsonCoding::decodeBool(*item, at("inferLayout"));
    }
    if (const json* item = JsonCoding::optional(value, "blockCount")) {
        fixture.blockCount = JsonCoding::decodeInteger(*item, at("blockCount"));
    }
    if (const json* item = JsonCoding::optional(value, "contextInputs")) {
        if (!item->is_array()) {
            throw JsonDecodingError(at("contextInputs") + ": expected an array");
        }
        std::vector<ContextBlockInput> list;
        for (std::size_t i = 0; i < item->size(); ++i) {
            list.push_back(
                decodeInput((*item)[i], at("contextInputs") + "[" + std::to_string(i) + "]"));
        }
        fixture.contextInputs = std::move(list);
    }
    return fixture;
}

} // namespace skerra
