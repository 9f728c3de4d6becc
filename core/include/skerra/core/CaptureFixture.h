#pragma once

#include "skerra/core/ContextBlockInput.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"
#include "skerra/core/SectionBlock.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// The inputs a capture strategy handed to its resolver, so that the passage can be rebuilt
// offline, without the other application.
struct CaptureFixture {
    enum class Operation {
        inline_, // "inline"
        paragraph,
        normalize,
        field,
        siblingLine,
        section,
        markdownSection,
        selection,
        paragraphStack,
    };

    Operation operation = Operation::paragraph;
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

    // The passage the recorded strategy would produce, or absent.
    std::optional<std::u16string> resolve() const;

    // The JSON object: "operation" plus every present field.
    nlohmann::json toJson() const;
    // Throws JsonDecodingError naming the reason and the place.
    static CaptureFixture fromJson(const nlohmann::json& value, const std::string& path = {});

    static std::string_view operationName(Operation operation);
    static std::optional<Operation> operationNamed(std::string_view name);

    friend bool operator==(const CaptureFixture&, const CaptureFixture&) = default;
};

} // namespace skerra
