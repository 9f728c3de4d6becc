#include "skerra/capture/atspi/AtspiRoles.h"

#include "skerra/capture/atspi/AtspiHandles.h"

#include <cctype>

namespace skerra::atspi::AtspiRoles {

namespace {

std::u16string camelCased(const char* name) {
    std::u16string result = u"AX";
    bool upper = true;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c) {
        if (*c == ' ' || *c == '_' || *c == '-') {
            upper = true;
            continue;
        }
        const auto byte = static_cast<unsigned char>(*c);
        result.push_back(static_cast<char16_t>(upper ? std::toupper(byte) : byte));
        upper = false;
    }
    return result;
}

} // namespace

std::u16string axRole(AtspiRole role, bool multiLine) {
    switch (role) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
        return u"AXStaticText";
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
        return multiLine ? u"AXTextArea" : u"AXTextField";
    case ATSPI_ROLE_DOCUMENT_TEXT:
        return u"AXTextArea";
    case ATSPI_ROLE_PASSWORD_TEXT:
        return u"AXTextField";
    case ATSPI_ROLE_COMBO_BOX:
        return u"AXComboBox";
    case ATSPI_ROLE_PARAGRAPH:
        return u"AXParagraph";
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_LIST_ITEM:
        return u"AXGroup";
    case ATSPI_ROLE_LINK:
        return u"AXLink";
    case ATSPI_ROLE_HEADING:
        return u"AXHeading";
    case ATSPI_ROLE_DOCUMENT_WEB:
        return u"AXWebArea";
    case ATSPI_ROLE_PUSH_BUTTON:
        return u"AXButton";
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return u"AXMenuItem";
    case ATSPI_ROLE_TOOL_TIP:
        return u"AXHelpTag";
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
        return u"AXMenu";
    case ATSPI_ROLE_TOOL_BAR:
        return u"AXToolbar";
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
        return u"AXWindow";
    case ATSPI_ROLE_APPLICATION:
        return u"AXApplication";
    default:
        break;
    }
    // atspi_role_get_name answers from the enumeration's own table, without a request.
    // No AT-SPI role name turns into one of the strings above.
    const GCharPtr name(atspi_role_get_name(role));
    std::u16string result = camelCased(name.get());
    return result == u"AX" ? u"AXUnknown" : result;
}

std::u16string axSubrole(AtspiRole role) {
    return role == ATSPI_ROLE_PASSWORD_TEXT ? u"AXSecureTextField" : u"";
}

} // namespace skerra::atspi::AtspiRoles
