// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace skerra {

// The granularity of a passage being read.
enum class ReadingScope { sentence, paragraph, section, selection, context };

namespace ReadingScopes {

// "sentence", "paragraph", "section", "selection", "context".
std::string_view rawValue(ReadingScope scope);
// Only the exact raw values (case-sensitive) make a scope.
std::optional<ReadingScope> fromRawValue(std::string_view raw);

} // namespace ReadingScopes

} // namespace skerra
