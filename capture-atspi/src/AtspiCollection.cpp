// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCollection.h"

#include <vector>

namespace skerra::atspi {

std::optional<AccessiblePtr> focusedByCollection(AtspiCalls& calls, AtspiAccessible* window) {
    const GObjectPtr<AtspiCollection> collection(calls.accessible_get_collection_iface(window));
    if (!collection) {
        return std::nullopt;
    }
    const ArrayPtr wanted(g_array_new(FALSE, FALSE, sizeof(AtspiStateType)));
    const AtspiStateType focused = ATSPI_STATE_FOCUSED;
    g_array_append_val(wanted.get(), focused);
    const StateSetPtr states(atspi_state_set_new(wanted.get()));
    const GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(
        states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    ErrorSlot error;
    const ArrayPtr matches(calls.collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, error.out()));
    if (error || !matches) {
        return std::nullopt;
    }
    // Every match is owned, so that each is released.
    std::vector<AccessiblePtr> owned;
    for (guint i = 0; i < matches->len; ++i) {
        owned.emplace_back(g_array_index(matches.get(), AtspiAccessible*, i));
    }
    return owned.empty() ? AccessiblePtr() : std::move(owned.front());
}

} // namespace skerra::atspi
