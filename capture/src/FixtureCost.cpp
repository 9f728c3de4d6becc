// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/FixtureCost.h"

#include "skerra/core/Graphemes.h"

namespace skerra::FixtureCost {

namespace {

// Counts a node's own text plus that of all its descendants, in graphemes.
std::size_t treeCharacters(const InlineTextNode& node) {
    std::size_t total = Graphemes::count(node.text);
    for (const InlineTextNode& child : node.children) {
        total += treeCharacters(child);
    }
    return total;
}

} // namespace

// Adds up the text in whichever of the optional parts are present; an empty fixture costs 0.
std::size_t characters(const CaptureFixture& fixture) {
    std::size_t total = 0;
    if (fixture.source) {
        total += Graphemes::count(*fixture.source);
    }
    if (fixture.root) {
        total += treeCharacters(*fixture.root);
    }
    if (fixture.blocks) {
        for (const SectionBlock& block : *fixture.blocks) {
            total += Graphemes::count(block.text);
        }
    }
    if (fixture.contextInputs) {
        for (const ContextBlockInput& input : *fixture.contextInputs) {
            // A negative count is raised to 0 first, because converted to an unsigned size it
            // would become enormous and swamp the total.
            total += static_cast<std::size_t>(std::max<std::int64_t>(input.characterCount(), 0));
        }
    }
    return total;
}

} // namespace skerra::FixtureCost
