// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ax/Attribute.h"

namespace skerra::ax::Attributes {

namespace {

// Translates between the attribute enumeration and the AX names used as text. The switch in name()
// holds the spelling, and named() goes the other way by comparing a text with the name of each
// entry in this list, so the spelling is kept in one place. A new attribute therefore needs both a
// case in the switch and an entry here: without the entry it can be written out but not found
// again by its name. The order of the list does not matter, as the names differ.
constexpr Attribute all[] = {
    Attribute::role,
    Attribute::subrole,
    Attribute::value,
    Attribute::title,
    Attribute::description,
    Attribute::position,
    Attribute::size,
    Attribute::parent,
    Attribute::children,
    Attribute::window,
    Attribute::focusedUIElement,
    Attribute::headingLevel,
    Attribute::selectedText,
    Attribute::selectedTextRange,
    Attribute::selectedTextMarkerRange,
    Attribute::visibleCharacterRange,
    Attribute::manualAccessibility,
    Attribute::enhancedUserInterface,
    Attribute::language,
    Attribute::roleDescription,
    Attribute::numberOfCharacters,
    Attribute::rangeForPosition,
    Attribute::boundsForRange,
    Attribute::stringForRange,
    Attribute::attributedStringForRange,
    Attribute::stringForTextMarkerRange,
    Attribute::boundsForTextMarkerRange,
};

} // namespace

// The views point at string literals, so they stay valid for the whole run. The switch has no
// default, which lets a compiler warn about an enumerator without a case.
std::string_view name(Attribute attribute) {
    switch (attribute) {
    case Attribute::role:
        return "AXRole";
    case Attribute::subrole:
        return "AXSubrole";
    case Attribute::value:
        return "AXValue";
    case Attribute::title:
        return "AXTitle";
    case Attribute::description:
        return "AXDescription";
    case Attribute::position:
        return "AXPosition";
    case Attribute::size:
        return "AXSize";
    case Attribute::parent:
        return "AXParent";
    case Attribute::children:
        return "AXChildren";
    case Attribute::window:
        return "AXWindow";
    case Attribute::focusedUIElement:
        return "AXFocusedUIElement";
    case Attribute::headingLevel:
        return "AXHeadingLevel";
    case Attribute::selectedText:
        return "AXSelectedText";
    case Attribute::selectedTextRange:
        return "AXSelectedTextRange";
    case Attribute::selectedTextMarkerRange:
        return "AXSelectedTextMarkerRange";
    case Attribute::visibleCharacterRange:
        return "AXVisibleCharacterRange";
    case Attribute::manualAccessibility:
        return "AXManualAccessibility";
    case Attribute::enhancedUserInterface:
        return "AXEnhancedUserInterface";
    case Attribute::language:
        return "AXLanguage";
    case Attribute::roleDescription:
        return "AXRoleDescription";
    case Attribute::numberOfCharacters:
        return "AXNumberOfCharacters";
    case Attribute::rangeForPosition:
        return "AXRangeForPosition";
    case Attribute::boundsForRange:
        return "AXBoundsForRange";
    case Attribute::stringForRange:
        return "AXStringForRange";
    case Attribute::attributedStringForRange:
        return "AXAttributedStringForRange";
    case Attribute::stringForTextMarkerRange:
        return "AXStringForTextMarkerRange";
    case Attribute::boundsForTextMarkerRange:
        return "AXBoundsForTextMarkerRange";
    }
    // Reached only by a value that has no case above.
    return "";
}

// The match is exact, including case and the AX prefix: "AXRole" gives Attribute::role, while
// "role" and "axrole" give nothing. The search is linear over a short list.
std::optional<Attribute> named(std::string_view text) {
    for (const Attribute attribute : all) {
        if (name(attribute) == text) {
            return attribute;
        }
    }
    return std::nullopt;
}

} // namespace skerra::ax::Attributes
