// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ElementRole.h"

#include "skerra/core/CaptureFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace skerra {
namespace {

// The two directions of the name table must agree for every role, and no two roles may
// share a name, or a scene or trace would read back a different role than was written.
TEST(ElementRoles, EveryRoleAndSubroleReadsBackFromItsName) {
    std::set<std::string_view> names;
    for (int value = 0; value <= static_cast<int>(ElementRole::page); ++value) {
        const auto role = static_cast<ElementRole>(value);
        EXPECT_EQ(ElementRoles::roleNamed(ElementRoles::name(role)), role) << value;
        EXPECT_TRUE(names.insert(ElementRoles::name(role)).second) << ElementRoles::name(role);
    }
    for (const ElementSubrole subrole : {ElementSubrole::none, ElementSubrole::secureTextField}) {
        EXPECT_EQ(ElementRoles::subroleNamed(ElementRoles::name(subrole)), subrole);
    }
    EXPECT_FALSE(ElementRoles::roleNamed("AXStaticTxt"));
}

// Fixtures recorded before a role was told apart, or with a role that never is, still
// replay: the role reads as unknown.
TEST(ElementRoles, ARecordedRoleOutsideTheTableReadsAsUnknown) {
    const nlohmann::json object = {{"operation", "inline"},
                                   {"root",
                                    {{"role", "AXTableCell"},
                                     {"text", "cell"},
                                     {"bounds", {{0, 0}, {10, 10}}},
                                     {"children", nlohmann::json::array()},
                                     {"complete", true}}}};
    const auto decoded = CaptureFixture::decode(object);
    ASSERT_TRUE(std::holds_alternative<CaptureFixture>(decoded));
    EXPECT_EQ(std::get<CaptureFixture>(decoded).root->role, ElementRole::unknown);
}

} // namespace
} // namespace skerra
