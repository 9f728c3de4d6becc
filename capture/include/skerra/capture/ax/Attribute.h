// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace skerra::ax {

// The attributes of an element the capture reads or writes, plain and parameterised.
enum class Attribute {
    role,
    subrole,
    value,
    title,
    description,
    position,
    size,
    parent,
    children,
    window,
    focusedUIElement,
    headingLevel,
    selectedText,
    selectedTextRange,
    selectedTextMarkerRange,
    visibleCharacterRange,
    manualAccessibility,
    enhancedUserInterface,
    language, // the language tag of the element's text ("de", "en-GB"); absent when unknown
    // The platform's own name of the element's role ("landmark"), for traces of roles the
    // capture does not tell apart; answered from the role already read.
    roleDescription,
    // How long the element's text is, in UTF-16 code units, without reading it; a backend that
    // reads a long text in parts may count a character outside the BMP as one. A number.
    numberOfCharacters,
    // Parameterised
    rangeForPosition,
    boundsForRange,
    // The element's text in a character range: the part of the range the text holds (shorter
    // than the range at the text's end), without reading the rest of the text.
    stringForRange,
    attributedStringForRange,
    stringForTextMarkerRange,
    boundsForTextMarkerRange,
};

// The names of attributes in scene files, traces and notes ("AXValue"): one table each way.
namespace Attributes {

std::string_view name(Attribute attribute);
// The attribute of a name; nothing for a name that is not one.
std::optional<Attribute> named(std::string_view name);

} // namespace Attributes

} // namespace skerra::ax
