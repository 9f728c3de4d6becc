// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace skerra {

// Rules shared by the preferences and the shortcut registration.
namespace ShortcutPolicy {

// A stored boolean preference: the stored boolean, or true when the value is missing
// (null pointer) or of any other type. Boolean preferences therefore default to on.
bool preference(const nlohmann::json* value);

// The bare Control–Alt chord is watched only in hold-to-read mode with "Hold Control–Alt
// only" on.
constexpr bool usesModifierChord(bool pushToRead, bool modifierOnly) {
    return pushToRead && modifierOnly;
}

} // namespace ShortcutPolicy

} // namespace skerra
