// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiRoles.h"

#include "skerra/capture/atspi/AtspiHandles.h"

namespace skerra::atspi::AtspiRoles {

// Many toolkit roles collapse into one element role here. `multiLine` matters only for
// ATSPI_ROLE_TEXT and ATSPI_ROLE_ENTRY: an entry gives a text field when it is false and a text
// area when it is true, while a document's text is a text area either way.
ElementRole elementRole(AtspiRole role, bool multiLine) {
    switch (role) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
        return ElementRole::staticText;
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
        return multiLine ? ElementRole::textArea : ElementRole::textField;
    case ATSPI_ROLE_DOCUMENT_TEXT:
    // A terminal's text is its screen (VTE: soft-wrapped rows joined, the scrollback left out).
    case ATSPI_ROLE_TERMINAL:
        return ElementRole::textArea;
    case ATSPI_ROLE_PASSWORD_TEXT:
        // The role alone does not tell a password from an ordinary field; elementSubrole does, so
        // callers that must treat passwords apart need both answers.
        return ElementRole::textField;
    case ATSPI_ROLE_COMBO_BOX:
        return ElementRole::comboBox;
    case ATSPI_ROLE_PARAGRAPH:
        return ElementRole::paragraph;
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_BLOCK_QUOTE:
    // Web references ("[2]") sit in a superscript inside the sentence: inline, like a span.
    case ATSPI_ROLE_SUPERSCRIPT:
    case ATSPI_ROLE_SUBSCRIPT:
    case ATSPI_ROLE_LIST_ITEM:
        return ElementRole::group;
    case ATSPI_ROLE_LINK:
        return ElementRole::link;
    case ATSPI_ROLE_HEADING:
        return ElementRole::heading;
    case ATSPI_ROLE_DOCUMENT_WEB:
        return ElementRole::webArea;
    case ATSPI_ROLE_PUSH_BUTTON:
        return ElementRole::button;
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return ElementRole::menuItem;
    case ATSPI_ROLE_TOOL_TIP:
        return ElementRole::helpTag;
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
        return ElementRole::menu;
    case ATSPI_ROLE_TOOL_BAR:
        return ElementRole::toolbar;
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
        return ElementRole::window;
    case ATSPI_ROLE_APPLICATION:
        return ElementRole::application;
    case ATSPI_ROLE_SCROLL_PANE:
        return ElementRole::scrollPane;
    case ATSPI_ROLE_LIST:
        return ElementRole::list;
    case ATSPI_ROLE_IMAGE:
        return ElementRole::image;
    case ATSPI_ROLE_PAGE:
        return ElementRole::page;
    case ATSPI_ROLE_LANDMARK:
        return ElementRole::landmark;
    default:
        // A role not listed above, such as ATSPI_ROLE_TABLE, ends as unknown instead of being
        // taken for a group.
        break;
    }
    return ElementRole::unknown;
}

// Takes the same role value as elementRole and adds what that mapping loses; every role except the
// password's gives none.
ElementSubrole elementSubrole(AtspiRole role) {
    return role == ATSPI_ROLE_PASSWORD_TEXT ? ElementSubrole::secureTextField
                                            : ElementSubrole::none;
}

std::string name(AtspiRole role) {
    // libatspi hands over a newly allocated string, which the pointer frees after the copy is
    // made. A null result becomes an empty name.
    const GCharPtr owned(atspi_role_get_name(role));
    return owned ? std::string(owned.get()) : std::string();
}

} // namespace skerra::atspi::AtspiRoles
