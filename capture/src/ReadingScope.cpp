// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ReadingScope.h"

#include <array>
#include <utility>

namespace skerra::ReadingScopes {

namespace {

// Maps reading scopes to their text names and back through one table, so both directions agree.
constexpr std::array<std::pair<ReadingScope, std::string_view>, 5> rawValues{{
    {ReadingScope::sentence, "sentence"},
    {ReadingScope::paragraph, "paragraph"},
    {ReadingScope::section, "section"},
    {ReadingScope::selection, "selection"},
    {ReadingScope::context, "context"},
}};

} // namespace

// A scope that has no row in the table is written as "paragraph".
std::string_view rawValue(ReadingScope scope) {
    for (const auto& [value, raw] : rawValues) {
        if (value == scope) {
            return raw;
        }
    }
    return "paragraph";
}

// The match is exact, including case; unknown or empty text gives nullopt rather than a default
// scope.
std::optional<ReadingScope> fromRawValue(std::string_view raw) {
    for (const auto& [value, name] : rawValues) {
        if (name == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace skerra::ReadingScopes
