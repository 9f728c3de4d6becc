// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ElementRole.h"

#include <array>

namespace skerra::ElementRoles {

namespace {

constexpr ElementRole allRoles[] = {
    ElementRole::unknown,    ElementRole::systemWide, ElementRole::application,
    ElementRole::window,     ElementRole::group,      ElementRole::paragraph,
    ElementRole::heading,    ElementRole::staticText, ElementRole::link,
    ElementRole::textField,  ElementRole::textArea,   ElementRole::comboBox,
    ElementRole::webArea,    ElementRole::button,     ElementRole::menuItem,
    ElementRole::menu,       ElementRole::toolbar,    ElementRole::helpTag,
    ElementRole::scrollPane, ElementRole::list,       ElementRole::image,
    ElementRole::page,       ElementRole::landmark,
};

} // namespace

std::string_view name(ElementRole role) {
    switch (role) {
    case ElementRole::unknown:
        return "AXUnknown";
    case ElementRole::systemWide:
        return "AXSystemWide";
    case ElementRole::application:
        return "AXApplication";
    case ElementRole::window:
        return "AXWindow";
    case ElementRole::group:
        return "AXGroup";
    case ElementRole::paragraph:
        return "AXParagraph";
    case ElementRole::heading:
        return "AXHeading";
    case ElementRole::staticText:
        return "AXStaticText";
    case ElementRole::link:
        return "AXLink";
    case ElementRole::textField:
        return "AXTextField";
    case ElementRole::textArea:
        return "AXTextArea";
    case ElementRole::comboBox:
        return "AXComboBox";
    case ElementRole::webArea:
        return "AXWebArea";
    case ElementRole::button:
        return "AXButton";
    case ElementRole::menuItem:
        return "AXMenuItem";
    case ElementRole::menu:
        return "AXMenu";
    case ElementRole::toolbar:
        return "AXToolbar";
    case ElementRole::helpTag:
        return "AXHelpTag";
    case ElementRole::scrollPane:
        return "AXScrollPane";
    case ElementRole::list:
        return "AXList";
    case ElementRole::image:
        return "AXImage";
    case ElementRole::page:
        return "AXPage";
    case ElementRole::landmark:
        return "AXLandmark";
    }
    return "AXUnknown";
}

std::string_view name(ElementSubrole subrole) {
    switch (subrole) {
    case ElementSubrole::none:
        return "";
    case ElementSubrole::secureTextField:
        return "AXSecureTextField";
    }
    return "";
}

// An unlisted name gives nullopt, which differs from ElementRole::unknown: that role is returned
// only for its own name, "AXUnknown".
std::optional<ElementRole> roleNamed(std::string_view text) {
    for (const ElementRole role : allRoles) {
        if (name(role) == text) {
            return role;
        }
    }
    return std::nullopt;
}

// The braced list plays the part allRoles has for roles, so a new subrole must be added here as
// well as to name().
std::optional<ElementSubrole> subroleNamed(std::string_view text) {
    for (const ElementSubrole subrole : {ElementSubrole::none, ElementSubrole::secureTextField}) {
        if (name(subrole) == text) {
            return subrole;
        }
    }
    return std::nullopt;
}

} // namespace skerra::ElementRoles
