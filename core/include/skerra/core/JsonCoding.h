// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ContextBlockInput.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"
#include "skerra/core/SectionBlock.h"
#include "skerra/core/TextRange.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// JSON forms of the core's value types, as capture fixtures and traces store them:
// a point is [x, y], a rectangle [[x, y], [width, height]], a range [location, length],
// strings are UTF-8. Decoders throw JsonDecodingError naming the place in the document.
namespace skerra::JsonCoding {

nlohmann::json encode(Point point);
nlohmann::json encode(const Rect& rect);
nlohmann::json encode(TextRange range);
nlohmann::json encode(std::u16string_view text);
nlohmann::json encode(const InlineTextNode& node);
nlohmann::json encode(const SectionBlock& block);
// {"block": {"_0": …}}, {"field": {"source", "bounds", "paragraphBounds"}} or
// {"line": {"_0": …}}.
nlohmann::json encode(const ContextBlockInput& input);

// `path` names the value in error messages.
Point decodePoint(const nlohmann::json& value, const std::string& path);
Rect decodeRect(const nlohmann::json& value, const std::string& path);
TextRange decodeRange(const nlohmann::json& value, const std::string& path);
std::u16string decodeString(const nlohmann::json& value, const std::string& path);
std::int64_t decodeInteger(const nlohmann::json& value, const std::string& path);
double decodeNumber(const nlohmann::json& value, const std::string& path);
bool decodeBool(const nlohmann::json& value, const std::string& path);
InlineTextNode decodeNode(const nlohmann::json& value, const std::string& path);
SectionBlock decodeBlock(const nlohmann::json& value, const std::string& path);
// Exactly one of the three case keys must be present (other keys are ignored); otherwise
// fails with "Invalid number of keys found, expected one."
ContextBlockInput decodeContextInput(const nlohmann::json& value, const std::string& path);

// The member `key` of `object`; throws when it is missing or null.
const nlohmann::json& required(const nlohmann::json& object, std::string_view key,
                               const std::string& path);
// The member `key` of `object`, or nullptr when it is missing or null.
const nlohmann::json* optional(const nlohmann::json& object, std::string_view key);
// Throws unless `value` is an object.
void expectObject(const nlohmann::json& value, const std::string& path);
std::string member(const std::string& path, std::string_view key);

} // namespace skerra::JsonCoding
