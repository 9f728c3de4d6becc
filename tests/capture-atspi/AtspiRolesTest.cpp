#include "skerra/capture/atspi/AtspiRoles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace skerra::atspi {
namespace {

TEST(AtspiRoles, MapsTheRolesTheCaptureReactsTo) {
    struct Case {
        AtspiRole role;
        bool multiLine;
        std::u16string expected;
    };
    const Case cases[] = {
        {ATSPI_ROLE_LABEL, false, u"AXStaticText"},
        {ATSPI_ROLE_STATIC, false, u"AXStaticText"},
        {ATSPI_ROLE_TEXT, true, u"AXTextArea"},
        {ATSPI_ROLE_TEXT, false, u"AXTextField"},
        {ATSPI_ROLE_ENTRY, true, u"AXTextArea"},
        {ATSPI_ROLE_ENTRY, false, u"AXTextField"},
        {ATSPI_ROLE_DOCUMENT_TEXT, false, u"AXTextArea"},
        {ATSPI_ROLE_PASSWORD_TEXT, false, u"AXTextField"},
        {ATSPI_ROLE_COMBO_BOX, false, u"AXComboBox"},
        {ATSPI_ROLE_PARAGRAPH, false, u"AXParagraph"},
        {ATSPI_ROLE_SECTION, false, u"AXGroup"},
        {ATSPI_ROLE_FILLER, false, u"AXGroup"},
        {ATSPI_ROLE_LIST_ITEM, false, u"AXGroup"},
        {ATSPI_ROLE_BLOCK_QUOTE, false, u"AXGroup"},
        {ATSPI_ROLE_LINK, false, u"AXLink"},
        {ATSPI_ROLE_HEADING, false, u"AXHeading"},
        {ATSPI_ROLE_DOCUMENT_WEB, false, u"AXWebArea"},
        {ATSPI_ROLE_PUSH_BUTTON, false, u"AXButton"},
        {ATSPI_ROLE_CHECK_MENU_ITEM, false, u"AXMenuItem"},
        {ATSPI_ROLE_TOOL_TIP, false, u"AXHelpTag"},
        {ATSPI_ROLE_POPUP_MENU, false, u"AXMenu"},
        {ATSPI_ROLE_TOOL_BAR, false, u"AXToolbar"},
        {ATSPI_ROLE_DIALOG, false, u"AXWindow"},
        {ATSPI_ROLE_APPLICATION, false, u"AXApplication"},
        {ATSPI_ROLE_SCROLL_PANE, false, u"AXScrollPane"},
        {ATSPI_ROLE_LIST, false, u"AXList"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtspiRoles::axRole(c.role, c.multiLine), c.expected) << "role " << c.role;
    }
    EXPECT_EQ(AtspiRoles::axSubrole(ATSPI_ROLE_PASSWORD_TEXT), u"AXSecureTextField");
    EXPECT_EQ(AtspiRoles::axSubrole(ATSPI_ROLE_TEXT), u"");
}

// A role the capture does not know must never pass for one it reacts to (a scroll pane read
// as a text area, a landmark as a window), and two such roles never share a string.
TEST(AtspiRoles, EveryOtherRoleKeepsADistinctStringOfItsOwn) {
    const std::set<std::u16string> reacted = {
        u"AXStaticText", u"AXTextArea", u"AXTextField", u"AXComboBox", u"AXParagraph",
        u"AXGroup",      u"AXLink",     u"AXHeading",   u"AXWebArea",  u"AXButton",
        u"AXMenuItem",   u"AXHelpTag",  u"AXMenu",      u"AXToolbar",  u"AXWindow",
        u"AXApplication"};
    std::map<std::u16string, int> others;
    for (int value = 0; value < ATSPI_ROLE_LAST_DEFINED; ++value) {
        const auto role = static_cast<AtspiRole>(value);
        const std::u16string mapped = AtspiRoles::axRole(role, false);
        EXPECT_FALSE(mapped.empty()) << "role " << value;
        if (reacted.count(mapped) == 0) {
            EXPECT_EQ(others[mapped]++, 0) << "role " << value << " shares its string";
        }
    }
}

} // namespace
} // namespace skerra::atspi
