// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiWrittenText.h"

#include "AtspiAnswers.h"

#include <string>
#include <vector>

namespace skerra::atspi {

namespace {

// Builds, once per node, a copy of a field's or static text's own text in which the embedded
// objects' text stands where their marks were, and converts ranges between the two ways of
// counting. writtenText fills node.writtenText on first use, and portRange and ownRange go through
// it, so the three can be called in any order. The limit of 200 objects is shared by the whole
// recursion under one element.
constexpr int objectBudget = 200;
constexpr int objectDepth = 8;

// An embedded object's whole text, its own embedded objects' text written in; its name when it
// has no text (an image).
std::u16string objectText(AtspiNode& node, int depth, int& budget) {
    const Read<ToolkitText> content = NodeReads::text(node);
    if (!content.value) {
        return Utf16::fromUtf8(NodeReads::name(node).value.value_or(""));
    }
    const std::u16string& text = content.value->text();
    if (text.find(EmbeddedObjectText::mark) == std::u16string::npos) {
        return text;
    }
    std::vector<std::u16string> objects;
    for (const NodePtr& child : NodeReads::embeddedObjects(node, text)) {
        const bool within = depth < objectDepth && --budget >= 0;
        // An object past a limit still gets an empty entry, which keeps the entries in step with
        // the marks. The element's direct objects are read at depth 1, so those at depth 8 are the
        // last whose text is read.
        objects.push_back(within ? objectText(*child, depth + 1, budget) : std::u16string());
    }
    return EmbeddedObjectText(text, objects).text();
}

bool readsAsValue(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object || !node.app.profile->text.embeddedObjectRuns ||
        !NodeReads::hasText(node) || isPassword(node)) {
        return false;
    }
    const std::optional<ElementRole> role = NodeReads::elementRole(node);
    return isField(role) || role == ElementRole::staticText;
}

} // namespace

const EmbeddedObjectText* writtenText(AtspiNode& node) {
    // The outer optional says the text was worked out, the inner one whether marks were found.
    // Setting the outer one first means a failed read is remembered too and not repeated.
    if (!node.writtenText) {
        node.writtenText.emplace();
        const Read<ToolkitText> content =
            readsAsValue(node) ? NodeReads::text(node) : Read<ToolkitText>{};
        if (content.value &&
            content.value->text().find(EmbeddedObjectText::mark) != std::u16string::npos) {
            const std::u16string& text = content.value->text();
            std::vector<std::u16string> objects;
            int budget = objectBudget;
            for (const NodePtr& child : NodeReads::embeddedObjects(node, text)) {
                objects.push_back(--budget >= 0 ? objectText(*child, 1, budget) : std::u16string());
            }
            node.writtenText->emplace(text, objects);
            node.session->note("embedded objects' text written into the element's text");
        }
    }
    return *node.writtenText ? &**node.writtenText : nullptr;
}

TextRange portRange(AtspiNode& node, TextRange own) {
    const EmbeddedObjectText* written = writtenText(node);
    return written != nullptr ? written->written(own) : own;
}

std::optional<TextRange> ownRange(AtspiNode& node, TextRange port) {
    const EmbeddedObjectText* written = writtenText(node);
    if (written == nullptr) {
        return port;
    }
    // A range may end exactly at the text's end: with 10 units written, location 10 and length 0
    // passes, while location 8 and length 3 ends at 11 and is refused.
    if (port.location < 0 || port.length < 0 ||
        port.end() > static_cast<std::int64_t>(written->text().size())) {
        return std::nullopt;
    }
    return written->raw(port);
}

} // namespace skerra::atspi
