// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts both desktop fixture applications show. The applications also report them, with
// their screen geometry, so the tests read them from the report rather than from here.

#include <array>
#include <string_view>

namespace skerra::fixture {

inline constexpr std::array<std::string_view, 4> paragraphs{
    "Skerra reads the paragraph under the pointer and flashes it word by word.",
    "The second paragraph is long enough to wrap across several lines of the text view, so a "
    "pointer resting on any of its lines still belongs to it: the harbour pilot counts the "
    "skerries along the coast one by one, the gulls circle the boat, and the lighthouse on the "
    "last rock comes slowly into view over the grey water.",
    "Characters outside the basic plane \U0001F642 and \U0001D11E sit in this paragraph, so "
    "code point and UTF-16 offsets differ after them.",
    "The last paragraph closes the document.",
};

inline constexpr std::string_view label = "Status label of the fixture window";
inline constexpr std::string_view secondLabel = "A second label with plain text";
inline constexpr std::string_view entry = "single line entry text";
inline constexpr std::string_view password = "hidden password 42";

} // namespace skerra::fixture
