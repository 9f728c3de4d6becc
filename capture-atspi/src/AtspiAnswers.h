// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/Utf16.h"

#include <string>

namespace skerra::atspi {

// A read of the backend as the port's answer: an absent value without a failure is "no value".
template <typename T>
ax::ValueAnswer toAnswer(const Read<T>& read) {
    // A read can succeed and still hold nothing, so success without a value becomes noValue, while
    // a failure keeps its own status. A success answer therefore always carries a value.
    if (!read.value) {
        return {read.status == ax::Statuses::success ? ax::Statuses::noValue : read.status,
                std::nullopt};
    }
    return {ax::Statuses::success, ax::Value{*read.value}};
}

inline ax::ValueAnswer stringAnswer(const Read<std::string>& read) {
    if (!read.value) {
        // The absent case borrows toAnswer's status rule; the u16string type only selects an
        // instantiation, since no text is there to convert.
        return toAnswer(Read<std::u16string>{read.status, std::nullopt});
    }
    return {ax::Statuses::success, ax::Value{Utf16::fromUtf8(*read.value)}};
}

inline ax::ValueAnswer unsupported() {
    return {ax::Statuses::attributeUnsupported, std::nullopt};
}

// An absent role compares unequal to all three, so an element whose role is unknown is not a
// field.
inline bool isField(std::optional<ElementRole> role) {
    return role == ElementRole::textField || role == ElementRole::textArea ||
           role == ElementRole::comboBox;
}

inline bool isPassword(AtspiNode& node) {
    return NodeReads::role(node).value == ATSPI_ROLE_PASSWORD_TEXT;
}

} // namespace skerra::atspi
