// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/JsonCoding.h"

#include "skerra/core/IntegerConversion.h"
#include "skerra/core/JsonDecodingError.h"
#include "skerra/core/Utf16.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace skerra::JsonCoding {

using nlohmann::json;

namespace {

// Converts points, rectangles, text ranges, nodes and blocks to JSON values and back. The encoders
// are overloads that nest arrays and objects; the decoders walk the same shape, from composite
// values down to numbers, booleans and strings. Each decoder receives the path of its value and
// extends it for every key or index it descends into, so an error raised deep inside still names
// its place. A mismatch throws JsonDecodingError, so a caller gets a complete value or none. Text
// is UTF-16 in memory and UTF-8 in the JSON.
[[noreturn]] void fail(const std::string& path, std::string_view what) {
    throw JsonDecodingError((path.empty() ? std::string("(top level)") : path) + ": " +
                            std::string(what));
}

// Appends an index to a path: "children" and 2 give "children[2]", and an empty path gives "[2]".
std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Returns its own argument once the shape is checked, so the reference lives as long as the
// caller's value. The callers index [0] and [1] on it directly, and nlohmann's const operator[]
// does no bounds check that could stand in for this one.
const json& pair(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) {
        fail(path, "expected an array of two elements");
    }
    return value;
}

} // namespace

// Leaves out the dot at the top level: an empty path and "text" give "text", while "block" and
// "_0" give "block._0".
std::string member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

void expectObject(const json& value, const std::string& path) {
    if (!value.is_object()) {
        fail(path, "expected an object");
    }
}

const json& required(const json& object, std::string_view key, const std::string& path) {
    // find() on a value that is not an object returns end(), so without this check an array would
    // be reported as having a missing key instead of the wrong type.
    expectObject(object, path);
    const auto it = object.find(key);
    // An explicit null counts as missing here, as it does in optional(). The returned reference
    // points into the object and must not outlive it.
    if (it == object.end() || it->is_null()) {
        fail(path, "missing key \"" + std::string(key) + "\"");
    }
    return *it;
}

// Does not check the type: a value that is not an object gives nullptr, just like an absent or
// null key. Callers that need an object must have established that before, as decodeBlock does
// through required().
const json* optional(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

json encode(Point point) {
    return json::array({point.x, point.y});
}

// The origin and the size are separate pairs: origin (10, 20) with size 300 by 40 becomes
// [[10,20],[300,40]]. decodeRect relies on this nesting.
json encode(const Rect& rect) {
    return json::array({json::array({rect.origin.x, rect.origin.y}),
                        json::array({rect.size.width, rect.size.height})});
}

// The second number is the length, not the end: a range that starts at 5 and ends at 12 is written
// as [5,7].
json encode(TextRange range) {
    return json::array({range.location, range.length});
}

json encode(std::u16string_view text) {
    return Utf16::toUtf8(text);
}

// Recurses through the children, so the depth of the calls follows the depth of the tree. All five
// keys are written even when there are no children, because decodeNode requires each of them.
json encode(const InlineTextNode& node) {
    json children = json::array();
    for (const InlineTextNode& child : node.children) {
        children.push_back(encode(child));
    }
    // The brace list becomes a JSON object because each of its entries is a pair that starts with
    // a string; otherwise nlohmann would build an array.
    return json{{"role", std::string(ElementRoles::name(node.role))},
                {"text", encode(node.text)},
                {"bounds", encode(node.bounds)},
                {"children", std::move(children)},
                {"complete", node.complete}};
}

json encode(const SectionBlock& block) {
    json out{{"text", encode(block.text)}, {"bounds", encode(block.bounds)}};
    // Empty optionals are left out instead of being written as null. decodeBlock reads both forms
    // as empty, so a block survives the round trip.
    if (block.headingLevel) {
        out["headingLevel"] = *block.headingLevel;
    }
    if (block.textBounds) {
        out["textBounds"] = encode(*block.textBounds);
    }
    if (block.textHeight) {
        out["textHeight"] = *block.textHeight;
    }
    if (block.singleRun) {
        out["singleRun"] = *block.singleRun;
    }
    return out;
}

double decodeNumber(const json& value, const std::string& path) {
    if (!value.is_number()) {
        fail(path, "expected a number");
    }
    // A number too large for a double (1e999) parses as infinity.
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        fail(path, "expected a finite number");
    }
    return number;
}

std::int64_t decodeInteger(const json& value, const std::string& path) {
    // Has to come before the signed case: is_number_integer() is also true for unsigned values,
    // and reading 9223372036854775808 as a signed integer would wrap instead of being reported as
    // out of range.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(path, "integer out of range");
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A whole number written as a float is accepted: 3.0 decodes to 3. 3.5 drops through to
        // "expected an integer", while a whole value that has no exact 64-bit counterpart is
        // reported as out of range.
        if (std::isfinite(number) && std::trunc(number) == number) {
            if (const auto whole = IntegerConversion::exact<std::int64_t>(number)) {
                return *whole;
            }
            fail(path, "integer out of range");
        }
    }
    fail(path, "expected an integer");
}

bool decodeBool(const json& value, const std::string& path) {
    if (!value.is_boolean()) {
        fail(path, "expected a boolean");
    }
    return value.get<bool>();
}

std::u16string decodeString(const json& value, const std::string& path) {
    if (!value.is_string()) {
        fail(path, "expected a string");
    }
    return Utf16::fromUtf8(value.get_ref<const std::string&>());
}

Point decodePoint(const json& value, const std::string& path) {
    const json& p = pair(value, path);
    return Point{decodeNumber(p[0], element(path, 0)), decodeNumber(p[1], element(path, 1))};
}

Rect decodeRect(const json& value, const std::string& path) {
    const json& r = pair(value, path);
    const Point origin = decodePoint(r[0], element(path, 0));
    const json& s = pair(r[1], element(path, 1));
    // The path repeats the nesting, so a bad height in "bounds" is reported at "bounds[1][1]".
    return Rect{origin, Size{decodeNumber(s[0], element(element(path, 1), 0)),
                             decodeNumber(s[1], element(element(path, 1), 1))}};
}

TextRange decodeRange(const json& value, const std::string& path) {
    const json& r = pair(value, path);
    return TextRange{decodeInteger(r[0], element(path, 0)), decodeInteger(r[1], element(path, 1))};
}

InlineTextNode decodeNode(const json& value, const std::string& path) {
    InlineTextNode node;
    // Roles the capture does not tell apart were recorded under names of their own.
    const json& role = required(value, "role", path);
    if (!role.is_string()) {
        fail(member(path, "role"), "expected a string");
    }
    // A role name that is not recognised becomes unknown and does not fail the decoding; only a
    // role that is missing or not a string throws.
    node.role = ElementRoles::roleNamed(role.get<std::string>()).value_or(ElementRole::unknown);
    node.text = decodeString(required(value, "text", path), member(path, "text"));
    node.bounds = decodeRect(required(value, "bounds", path), member(path, "bounds"));
    node.complete = decodeBool(required(value, "complete", path), member(path, "complete"));
    const std::string childrenPath = member(path, "children");
    const json& children = required(value, "children", path);
    if (!children.is_array()) {
        fail(childrenPath, "expected an array");
    }
    node.children.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Recurses with the child's own path, so an error further down reads like
        // "children[0].children[2].text".
        node.children.push_back(decodeNode(children[i], element(childrenPath, i)));
    }
    return node;
}

SectionBlock decodeBlock(const json& value, const std::string& path) {
    SectionBlock block;
    block.text = decodeString(required(value, "text", path), member(path, "text"));
    block.bounds = decodeRect(required(value, "bounds", path), member(path, "bounds"));
    // optional() does not check that the value is an object; the required() calls above have
    // already done so.
    if (const json* level = optional(value, "headingLevel")) {
        block.headingLevel = decodeInteger(*level, member(path, "headingLevel"));
    }
    if (const json* textBounds = optional(value, "textBounds")) {
        block.textBounds = decodeRect(*textBounds, member(path, "textBounds"));
    }
    if (const json* height = optional(value, "textHeight")) {
        block.textHeight = decodeNumber(*height, member(path, "textHeight"));
    }
    if (const json* single = optional(value, "singleRun")) {
        block.singleRun = decodeBool(*single, member(path, "singleRun"));
    }
    return block;
}

json encode(const ContextBlockInput& input) {
    return std::visit(
        [](const auto& value) -> json {
            using Case = std::decay_t<decltype(value)>;
            // The branches must be if constexpr, because each one uses members that the other
            // alternatives need not have. The last branch takes whatever is not named before it,
            // so another alternative in the variant would be treated as a line.
            if constexpr (std::is_same_v<Case, ContextBlockInput::Block>) {
                return json{{"block", json{{"_0", encode(value.block)}}}};
            } else if constexpr (std::is_same_v<Case, ContextBlockInput::Field>) {
                json bounds = json::array();
                for (const Rect& rect : value.paragraphBounds) {
                    bounds.push_back(encode(rect));
                }
                return json{{"field", json{{"source", encode(value.source)},
                                           {"bounds", encode(value.bounds)},
                                           {"paragraphBounds", std::move(bounds)}}}};
            } else {
                return json{{"line", json{{"_0", encode(value.node)}}}};
            }
        },
        input.value);
}

ContextBlockInput decodeContextInput(const json& value, const std::string& path) {
    expectObject(value, path);
    int cases = 0;
    for (const char* key : {"block", "field", "line"}) {
        // Counts only the three known keys. An object with "block" and "line" is rejected, and so
        // is one with neither; other keys are ignored. A known key holding null counts as present
        // and then fails in required(), since null is not an object.
        cases += value.contains(key) ? 1 : 0;
    }
    if (cases != 1) {
        fail(path, "Invalid number of keys found, expected one.");
    }
    if (const auto it = value.find("block"); it != value.end()) {
        const std::string inner = member(path, "block");
        return ContextBlockInput::block(
            decodeBlock(required(*it, "_0", inner), member(inner, "_0")));
    }
    if (const auto it = value.find("line"); it != value.end()) {
        const std::string inner = member(path, "line");
        return ContextBlockInput::line(decodeNode(required(*it, "_0", inner), member(inner, "_0")));
    }
    // at() finds its key here: exactly one of the three is present, and "block" and "line" have
    // been ruled out.
    const json& field = value.at("field");
    const std::string inner = member(path, "field");
    const std::string boundsPath = member(inner, "paragraphBounds");
    // required() also checks that the field is an object. As the list is decoded before the other
    // members, an error in it is reported first.
    const json& list = required(field, "paragraphBounds", inner);
    if (!list.is_array()) {
        fail(boundsPath, "expected an array");
    }
    std::vector<Rect> paragraphBounds;
    paragraphBounds.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        paragraphBounds.push_back(decodeRect(list[i], element(boundsPath, i)));
    }
    return ContextBlockInput::field(
        decodeString(required(field, "source", inner), member(inner, "source")),
        decodeRect(required(field, "bounds", inner), member(inner, "bounds")),
        std::move(paragraphBounds));
}

} // namespace skerra::JsonCoding
