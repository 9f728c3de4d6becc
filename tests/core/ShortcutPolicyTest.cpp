// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ShortcutPolicy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace skerra {
namespace {

// Checks that a stored JSON value counts as a preference only if it is a real boolean, and that
// the modifier chord needs both of its conditions.
TEST(ShortcutPolicy, PreferenceIsTheStoredBooleanElseTrue) {
    struct Case {
        nlohmann::json value;
        bool expected;
    };
    // Nothing is converted: the number 0 and the string "false" both give the default, true.
    const Case cases[] = {
        {true, true},
        {false, false},
        {0, true},
        {1, true},
        {0.0, true},
        {"false", true},
        {"", true},
        {nullptr, true},
        {nlohmann::json::array({false}), true},
        {nlohmann::json::object({{"value", false}}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutPolicy::preference(&c.value), c.expected) << c.value.dump();
    }
    // A null pointer gives the same default as the JSON null in the table, which is passed as a
    // valid pointer.
    EXPECT_TRUE(ShortcutPolicy::preference(nullptr));
}

TEST(ShortcutPolicy, ModifierChordOnlyInHoldModeWithModifierOnly) {
    EXPECT_TRUE(ShortcutPolicy::usesModifierChord(true, true));
    EXPECT_FALSE(ShortcutPolicy::usesModifierChord(true, false));
    EXPECT_FALSE(ShortcutPolicy::usesModifierChord(false, true));
    EXPECT_FALSE(ShortcutPolicy::usesModifierChord(false, false));
}

} // namespace
} // namespace skerra
