// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace skerra {

// The role of an accessibility element, as far as the capture tells roles apart. Every
// other role is `unknown`: the capture never reacts to it.
enum class ElementRole {
    unknown,
    systemWide,
    application,
    window,
    group,
    paragraph,
    heading,
    staticText,
    link,
    textField,
    textArea,
    comboBox,
    webArea,
    button,
    menuItem,
    menu,
    toolbar,
    helpTag,
    scrollPane,
    list,
    image,
    // A printed page of a document viewer: its text has a line feed after every line.
    page,
    // A region of a page: its main content, its navigation, a sidebar.
    landmark,
};

// What sets an element apart within its role; only password fields are told apart.
enum class ElementSubrole {
    none,
    secureTextField,
};

// The names of roles and subroles in scene files, traces and fixtures ("AXStaticText",
// "AXSecureTextField"): one table each way.
namespace ElementRoles {

std::string_view name(ElementRole role);
std::string_view name(ElementSubrole subrole);
// The role or subrole of a name; nothing for a name that is not one.
std::optional<ElementRole> roleNamed(std::string_view name);
std::optional<ElementSubrole> subroleNamed(std::string_view name);

} // namespace ElementRoles

} // namespace skerra
