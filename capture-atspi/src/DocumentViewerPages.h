// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace skerra::atspi {

// The pages of a document viewer's view, asked for one by one as a search needs them: a view
// of a long document lists hundreds, and listing one makes the viewer (Evince 43.1) load it.
class DocumentViewerPages {
public:
    explicit DocumentViewerPages(AtspiNode& view);

    // The number of pages; absent when the view does not answer.
    std::optional<std::size_t> count();
    // The view's current page (the one its page number shows), counted from 0; absent when the
    // view names none.
    std::optional<std::size_t> current();
    // The page at `index`; null when the view does not answer.
    NodePtr page(std::size_t index);

private:
    AtspiNode& view_;
    std::optional<std::optional<std::size_t>> count_;
    std::vector<NodePtr> pages_;
};

} // namespace skerra::atspi
