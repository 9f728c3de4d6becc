// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCallJson.h"

namespace skerra::atspi::AtspiCallJson {

using nlohmann::json;

// Turns remote objects and X11 windows into the JSON of recorded calls, and reads windows back. An
// object is written as its bus name and path plus whatever libatspi had already cached, so writing
// one sends no request. The null pointer gives an empty name, while an object lacking both parts
// gives a single space.
std::string objectName(const AtspiAccessible* object) {
    if (object == nullptr) {
        return {};
    }
    const AtspiObject& remote = object->parent;
    std::string name =
        remote.app != nullptr && remote.app->bus_name != nullptr ? remote.app->bus_name : "";
    name += ' ';
    if (remote.path != nullptr) {
        name += remote.path;
    }
    return name;
}

json object(const AtspiAccessible* object) {
    if (object == nullptr) {
        return {};
    }
    json out{{"object", objectName(object)}};
    // The field is read only when its cache bit is set; without the bit it may hold nothing the
    // application ever said.
    if ((object->cached_properties & ATSPI_CACHE_ROLE) != 0) {
        out["role"] = static_cast<int>(object->role);
    }
    if ((object->cached_properties & ATSPI_CACHE_NAME) != 0 && object->name != nullptr) {
        out["name"] = object->name;
    }
    if ((object->cached_properties & ATSPI_CACHE_STATES) != 0 && object->states != nullptr) {
        out["states"] = static_cast<std::uint64_t>(object->states->states);
    }
    return out;
}

json window(const x11::WindowUnderPoint& window) {
    json out{{"window", window.window}, {"process", window.processID}, {"x", window.x},
             {"y", window.y},           {"width", window.width},       {"height", window.height}};
    // Left, right, top, bottom is the order windowFrom reads back by position. A window without
    // margins gets no key, not zeros.
    if (const auto& margins = window.frameExtents) {
        out["frameExtents"] =
            json::array({margins->left, margins->right, margins->top, margins->bottom});
    }
    return out;
}

x11::WindowUnderPoint windowFrom(const json& value) {
    x11::WindowUnderPoint window;
    window.window = value.at("window").get<unsigned long>();
    window.processID = value.at("process").get<pid_t>();
    window.x = value.at("x").get<int>();
    window.y = value.at("y").get<int>();
    window.width = value.at("width").get<int>();
    window.height = value.at("height").get<int>();
    // An absent key leaves frameExtents unset, while a list shorter than four throws from at().
    if (const auto it = value.find("frameExtents"); it != value.end()) {
        window.frameExtents = x11::FrameExtents{it->at(0).get<int>(), it->at(1).get<int>(),
                                                it->at(2).get<int>(), it->at(3).get<int>()};
    }
    return window;
}

} // namespace skerra::atspi::AtspiCallJson
