// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace skerra::cli {

// The bytes of FILE, or of standard input for "-". On failure prints one line naming the
// file and the reason to standard error and returns nothing.
std::optional<std::string> readInput(const std::string& name);

// The JSON document in FILE (or standard input for "-"); on failure prints one line with
// the parser's reason and returns nothing.
std::optional<nlohmann::json> readJsonInput(const std::string& name);

} // namespace skerra::cli
