// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ShortcutPolicy.h"

#include <nlohmann/json.hpp>

namespace skerra::ShortcutPolicy {

// A missing or non-boolean value, such as a number or a string, counts as true; only a stored
// false gives false.
bool preference(const nlohmann::json* value) {
    if (value == nullptr || !value->is_boolean()) {
        return true;
    }
    return value->get<bool>();
}

} // namespace skerra::ShortcutPolicy
