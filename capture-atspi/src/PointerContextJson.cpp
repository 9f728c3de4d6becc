// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/PointerContextJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace skerra::atspi::PointerContextJson {

using nlohmann::json;

namespace {

// Converts a pointer context to JSON and back. Reading goes from small helpers, which return an
// absent value for anything malformed, up to windowFrom and fromJson, which turn that absence into
// a message naming the member at fault. Reading stops at the first error, so a caller gets either
// a complete context or one message. Writing uses the same shape, with points and sizes as pairs
// of numbers.
std::optional<double> finite(const json& value) {
    // Whole numbers pass too and become doubles. The type is tested first because get<double>()
    // throws on other types such as strings.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        return std::nullopt;
    }
    return value.get<double>();
}

std::optional<Point> point(const json& value) {
    if (!value.is_array() || value.size() != 2) {
        return std::nullopt;
    }
    const auto x = finite(value[0]);
    const auto y = finite(value[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return Point{*x, *y};
}

std::optional<Rect> rect(const json& value) {
    if (!value.is_array() || value.size() != 2) {
        return std::nullopt;
    }
    const auto origin = point(value[0]);
    // A size has the same form as a point, so its x is the width and its y the height.
    const auto size = point(value[1]);
    // Zero sizes are accepted, negative ones are not: [[10, 20], [300, 0]] is a rectangle, [[10,
    // 20], [300, -1]] is absent.
    if (!origin || !size || size->x < 0 || size->y < 0) {
        return std::nullopt;
    }
    return Rect{*origin, Size{size->x, size->y}};
}

json rectJson(const Rect& r) {
    return json::array(
        {json::array({r.origin.x, r.origin.y}), json::array({r.size.width, r.size.height})});
}

// The pointer leads into `object` and is valid only while that lives unchanged. A member holding
// JSON null gives a non-null pointer, so it counts as present and is left to the caller's type
// check.
const json* member(const json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::variant<CompositorWindow, std::string> windowFrom(const json& value) {
    if (!value.is_object()) {
        return std::string("\"window\" is not an object");
    }
    CompositorWindow window;
    const json* id = member(value, "id");
    // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 are both
    // refused. A value built in code from a signed integer is refused as well.
    if (id == nullptr || !id->is_number_unsigned()) {
        return std::string("\"window\" has no \"id\" (a whole number of 0 or more)");
    }
    window.id = id->get<std::uint64_t>();
    const json* process = member(value, "processID");
    // The range is checked at 64 bits, before the narrowing cast below: 2147483647 passes and
    // 2147483648 does not.
    if (process == nullptr || !process->is_number_integer() || process->get<std::int64_t>() <= 0 ||
        process->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return std::string("\"window\" has no \"processID\" (a process identifier)");
    }
    window.processID = static_cast<std::int32_t>(process->get<std::int64_t>());
    const json* client = member(value, "client");
    // Comparing JSON with a string is simply unequal for other types, so a number or null here
    // needs no test of its own.
    if (client == nullptr || (*client != "wayland" && *client != "x11")) {
        return std::string("\"window\" has no \"client\" (\"wayland\" or \"x11\")");
    }
    window.client = *client == "wayland" ? ClientKind::wayland : ClientKind::x11;
    // Pairs each member name with the field it fills, so both rectangles share one check and the
    // message can name the one that failed.
    for (const auto& [name, target] :
         {std::pair{"frame", &window.frame}, std::pair{"buffer", &window.buffer}}) {
        const json* given = member(value, name);
        const auto read = given != nullptr ? rect(*given) : std::nullopt;
        if (!read) {
            return std::string("\"window\" has no \"") + name +
                   "\" (a rectangle [[x, y], [width, height]])";
        }
        *target = *read;
    }
    return window;
}

} // namespace

json toJson(const PointerContext& context) {
    json value{{"pointer", json::array({context.pointer.x, context.pointer.y})},
               {"scale", context.scale},
               {"logicalLayout", context.logicalLayout}};
    if (const auto& window = context.window) {
        // Left out altogether when there is no window, because fromJson takes a missing member,
        // not a null one, to mean that.
        value["window"] = {{"id", window->id},
                           {"processID", window->processID},
                           {"client", window->client == ClientKind::wayland ? "wayland" : "x11"},
                           {"frame", rectJson(window->frame)},
                           {"buffer", rectJson(window->buffer)}};
    }
    return value;
}

std::variant<PointerContext, std::string> fromJson(const json& value) {
    if (!value.is_object()) {
        return std::string("not an object with \"pointer\", \"scale\" and \"logicalLayout\"");
    }
    PointerContext context;
    const json* pointer = member(value, "pointer");
    const auto at = pointer != nullptr ? point(*pointer) : std::nullopt;
    if (!at) {
        return std::string("\"pointer\" is not a point [x, y]");
    }
    context.pointer = *at;
    const json* scale = member(value, "scale");
    const auto factor = scale != nullptr ? finite(*scale) : std::nullopt;
    // Zero is refused along with negative numbers, so a context read here has a scale above 0.
    if (!factor || *factor <= 0) {
        return std::string("\"scale\" is not a number above 0");
    }
    context.scale = *factor;
    const json* logical = member(value, "logicalLayout");
    if (logical == nullptr || !logical->is_boolean()) {
        return std::string("\"logicalLayout\" is not true or false");
    }
    context.logicalLayout = logical->get<bool>();
    // The window is optional, but one that is present must be valid: an error in it fails the
    // whole context.
    if (const json* window = member(value, "window")) {
        auto read = windowFrom(*window);
        if (const auto* error = std::get_if<std::string>(&read)) {
            return *error;
        }
        context.window = std::get<CompositorWindow>(read);
    }
    return context;
}

} // namespace skerra::atspi::PointerContextJson
