// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCollection.h"

#include <vector>

namespace skerra::atspi {

namespace {

// Every match of `matches`, owned, so that each is released.
std::vector<AccessiblePtr> owned(GArray* matches) {
    std::vector<AccessiblePtr> list;
    list.reserve(matches->len);
    for (guint i = 0; i < matches->len; ++i) {
        // Each AccessiblePtr takes over the reference held by the array's plain pointer, so an
        // element must be wrapped only once.
        list.emplace_back(g_array_index(matches, AtspiAccessible*, i));
    }
    return list;
}

} // namespace

std::optional<AccessiblePtr> focusedByCollection(AtspiCalls& calls, AtspiAccessible* window) {
    const GObjectPtr<AtspiCollection> collection(calls.accessible_get_collection_iface(window));
    if (!collection) {
        return std::nullopt;
    }
    const ArrayPtr wanted(g_array_new(FALSE, FALSE, sizeof(AtspiStateType)));
    // g_array_append_val takes the address of its argument, so the state needs a variable; the
    // enum constant itself would not compile.
    const AtspiStateType focused = ATSPI_STATE_FOCUSED;
    g_array_append_val(wanted.get(), focused);
    const StateSetPtr states(atspi_state_set_new(wanted.get()));
    // Only the state set narrows the search: the null criteria restrict nothing, and the last
    // FALSE leaves the rule uninverted.
    const GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(
        states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    ErrorSlot error;
    // A count of 1 ends the search at the first match, and TRUE makes it descend below the
    // window's direct children.
    const ArrayPtr matches(calls.collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, error.out()));
    if (error || !matches) {
        return std::nullopt;
    }
    std::vector<AccessiblePtr> found = owned(matches.get());
    // The empty pointer still fills the optional, so focusedBelow takes it as the answer and skips
    // its own walk.
    return found.empty() ? AccessiblePtr() : std::move(found.front());
}

std::optional<std::vector<AccessiblePtr>>
childrenByCollection(AtspiCalls& calls, AtspiAccessible* object, int limit, bool& failed) {
    // Cleared before the first return, so that an absent result with `failed` false means no
    // Collection, whatever the caller's variable held.
    failed = false;
    const GObjectPtr<AtspiCollection> collection(calls.accessible_get_collection_iface(object));
    if (!collection) {
        return std::nullopt;
    }
    // A rule of no states, roles, attributes or interfaces matches every object.
    const GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(
        nullptr, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    ErrorSlot error;
    const ArrayPtr matches(calls.collection_get_matches(collection.get(), rule.get(),
                                                        ATSPI_Collection_SORT_ORDER_CANONICAL,
                                                        limit, FALSE, error.out()));
    // A null array counts as a failure even without an error, whereas an empty array is a valid
    // answer: no children.
    if (error || !matches) {
        failed = true;
        return std::vector<AccessiblePtr>();
    }
    return owned(matches.get());
}

} // namespace skerra::atspi
