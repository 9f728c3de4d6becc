// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace skerra {

// Why a capture produced nothing.
enum class CaptureError { permission, unavailable, protectedField, tooLarge, positionUnavailable };

namespace CaptureErrors {

// The sentence shown to the user.
std::string_view description(CaptureError error);
// The case name: "permission", "unavailable", "protectedField", "tooLarge",
// "positionUnavailable".
std::string_view name(CaptureError error);
std::optional<CaptureError> fromName(std::string_view name);

} // namespace CaptureErrors

} // namespace skerra
