// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiRoles.h"

#include <gtest/gtest.h>
#include <set>

namespace skerra::atspi {
namespace {

// Pins down how AT-SPI accessibility roles translate into the capture's own element roles, from
// two opposite sides. The first test walks a table of known roles and checks the exact result for
// each, then checks the subrole that marks password fields. The second sweeps the numeric range of
// the AT-SPI enum and requires unknown for each role outside an exemption set. The two lists are
// kept by hand and share no data, so a newly mapped role needs a row in the table and an entry in
// the set, or the sweep fails.
TEST(AtspiRoles, MapsTheRolesTheCaptureReactsTo) {
    struct Case {
        AtspiRole role;
        // Decides the result for the TEXT and ENTRY rows, which appear once with each value: ENTRY
        // with true gives textArea, with false textField. DOCUMENT_TEXT and TERMINAL are expected
        // to be text areas even when this is false.
        bool multiLine;
        ElementRole expected;
    };
    // Several source roles may share one result: section, filler, list item, block quote,
    // superscript and subscript all become group.
    const Case cases[] = {
        {ATSPI_ROLE_LABEL, false, ElementRole::staticText},
        {ATSPI_ROLE_STATIC, false, ElementRole::staticText},
        {ATSPI_ROLE_TEXT, true, ElementRole::textArea},
        {ATSPI_ROLE_TEXT, false, ElementRole::textField},
        {ATSPI_ROLE_ENTRY, true, ElementRole::textArea},
        {ATSPI_ROLE_ENTRY, false, ElementRole::textField},
        {ATSPI_ROLE_DOCUMENT_TEXT, false, ElementRole::textArea},
        {ATSPI_ROLE_TERMINAL, false, ElementRole::textArea},
        {ATSPI_ROLE_PASSWORD_TEXT, false, ElementRole::textField},
        {ATSPI_ROLE_COMBO_BOX, false, ElementRole::comboBox},
        {ATSPI_ROLE_PARAGRAPH, false, ElementRole::paragraph},
        {ATSPI_ROLE_SECTION, false, ElementRole::group},
        {ATSPI_ROLE_FILLER, false, ElementRole::group},
        {ATSPI_ROLE_LIST_ITEM, false, ElementRole::group},
        {ATSPI_ROLE_BLOCK_QUOTE, false, ElementRole::group},
        {ATSPI_ROLE_SUPERSCRIPT, false, ElementRole::group},
        {ATSPI_ROLE_SUBSCRIPT, false, ElementRole::group},
        {ATSPI_ROLE_LINK, false, ElementRole::link},
        {ATSPI_ROLE_HEADING, false, ElementRole::heading},
        {ATSPI_ROLE_DOCUMENT_WEB, false, ElementRole::webArea},
        {ATSPI_ROLE_PUSH_BUTTON, false, ElementRole::button},
        {ATSPI_ROLE_CHECK_MENU_ITEM, false, ElementRole::menuItem},
        {ATSPI_ROLE_TOOL_TIP, false, ElementRole::helpTag},
        {ATSPI_ROLE_POPUP_MENU, false, ElementRole::menu},
        {ATSPI_ROLE_TOOL_BAR, false, ElementRole::toolbar},
        {ATSPI_ROLE_DIALOG, false, ElementRole::window},
        {ATSPI_ROLE_APPLICATION, false, ElementRole::application},
        {ATSPI_ROLE_SCROLL_PANE, false, ElementRole::scrollPane},
        {ATSPI_ROLE_LIST, false, ElementRole::list},
        {ATSPI_ROLE_PAGE, false, ElementRole::page},
        {ATSPI_ROLE_LANDMARK, false, ElementRole::landmark},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop carry on after a mismatch, so one run reports all the wrong
        // rows. The streamed role tells them apart, since they share this one source line.
        EXPECT_EQ(AtspiRoles::elementRole(c.role, c.multiLine), c.expected) << "role " << c.role;
    }
    // A password field has the same element role as a single-line entry, textField, so the subrole
    // is what tells the two apart.
    EXPECT_EQ(AtspiRoles::elementSubrole(ATSPI_ROLE_PASSWORD_TEXT),
              ElementSubrole::secureTextField);
    EXPECT_EQ(AtspiRoles::elementSubrole(ATSPI_ROLE_TEXT), ElementSubrole::none);
}

// A role the capture does not tell apart must never pass for one it reacts to (a scroll
// pane read as a text area, a form as a window).
TEST(AtspiRoles, EveryOtherRoleIsUnknown) {
    // Membership only exempts a role from the sweep below and asserts nothing about its mapping.
    // Removing a mapped role from here makes the sweep demand unknown for it and fail.
    const std::set<AtspiRole> told = {ATSPI_ROLE_LABEL,
                                      ATSPI_ROLE_STATIC,
                                      ATSPI_ROLE_TEXT,
                                      ATSPI_ROLE_ENTRY,
                                      ATSPI_ROLE_DOCUMENT_TEXT,
                                      ATSPI_ROLE_TERMINAL,
                                      ATSPI_ROLE_PASSWORD_TEXT,
                                      ATSPI_ROLE_COMBO_BOX,
                                      ATSPI_ROLE_PARAGRAPH,
                                      ATSPI_ROLE_SECTION,
                                      ATSPI_ROLE_PANEL,
                                      ATSPI_ROLE_GROUPING,
                                      ATSPI_ROLE_FILLER,
                                      ATSPI_ROLE_BLOCK_QUOTE,
                                      ATSPI_ROLE_SUPERSCRIPT,
                                      ATSPI_ROLE_SUBSCRIPT,
                                      ATSPI_ROLE_LIST_ITEM,
                                      ATSPI_ROLE_LINK,
                                      ATSPI_ROLE_PAGE,
                                      ATSPI_ROLE_LANDMARK,
                                      ATSPI_ROLE_HEADING,
                                      ATSPI_ROLE_DOCUMENT_WEB,
                                      ATSPI_ROLE_PUSH_BUTTON,
                                      ATSPI_ROLE_MENU_ITEM,
                                      ATSPI_ROLE_CHECK_MENU_ITEM,
                                      ATSPI_ROLE_RADIO_MENU_ITEM,
                                      ATSPI_ROLE_TEAROFF_MENU_ITEM,
                                      ATSPI_ROLE_TOOL_TIP,
                                      ATSPI_ROLE_MENU,
                                      ATSPI_ROLE_POPUP_MENU,
                                      ATSPI_ROLE_TOOL_BAR,
                                      ATSPI_ROLE_FRAME,
                                      ATSPI_ROLE_WINDOW,
                                      ATSPI_ROLE_DIALOG,
                                      ATSPI_ROLE_APPLICATION,
                                      ATSPI_ROLE_SCROLL_PANE,
                                      ATSPI_ROLE_LIST,
                                      ATSPI_ROLE_IMAGE};
    // The counter is an int because C++ has no built-in increment for enums. It starts at 0, the
    // invalid role, which must also come out as unknown, and stops before LAST_DEFINED, which is
    // an end marker and not a role.
    for (int value = 0; value < ATSPI_ROLE_LAST_DEFINED; ++value) {
        const auto role = static_cast<AtspiRole>(value);
        if (told.count(role) == 0) {
            // Passing true means that a role wrongly handled like TEXT or ENTRY would come back as
            // textArea and fail here.
            EXPECT_EQ(AtspiRoles::elementRole(role, true), ElementRole::unknown)
                << "role " << value;
        }
    }
}

} // namespace
} // namespace skerra::atspi
