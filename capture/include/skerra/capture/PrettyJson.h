// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace skerra {

// Writes JSON the way trace files are written: two-space indentation, "key" : value, the
// keys of every object in ascending order, forward slashes escaped as \/, integers as
// integers and doubles in their shortest round-trip form (a whole double without a
// fraction), non-ASCII text as UTF-8.
namespace PrettyJson {

std::string write(const nlohmann::json& value);

} // namespace PrettyJson

} // namespace skerra
