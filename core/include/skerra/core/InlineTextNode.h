// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ElementRole.h"
#include "skerra/core/Geometry.h"

#include <string>
#include <vector>

namespace skerra {

// A plain copy of an accessibility subtree of inline text: roles, texts and frames.
// `complete` is false for a node whose content the builder could not read in full; such a
// node is unusable for every resolver.
struct InlineTextNode {
    ElementRole role = ElementRole::unknown;
    std::u16string text;
    Rect bounds;
    std::vector<InlineTextNode> children;
    bool complete = true;

    friend bool operator==(const InlineTextNode&, const InlineTextNode&) = default;
};

} // namespace skerra
