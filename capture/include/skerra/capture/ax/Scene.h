// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ax/AccessibilityApi.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skerra::ax {

// The requests other than attribute reads that a scene's failures and delays may name.
enum class SceneRequest {
    hitTest,   // "hitTest"
    processID, // "processID"
    settable,  // "settable"
    set,       // "set"
};

// What a failure or delay of a scene applies to: an attribute or another request.
using SceneRequestKey = std::variant<Attribute, SceneRequest>;

// One node of a scene: an element of an application's tree (or the application element
// itself) with everything the scene backend answers about it.
struct SceneNode {
    // A laid-out text: every character is `characterWidth` wide, lines are `lineHeight`
    // high and break at line feeds and, when `wrapColumn` is set, after that many
    // characters. Gives the node positional answers (range at a point, bounds of a range)
    // that agree with its frame.
    struct TextLayout {
        double characterWidth = 8;
        double lineHeight = 20;
        std::optional<std::int64_t> wrapColumn;
    };

    // One prepared answer to a parameterised request. It applies to a packed range equal to
    // `range`, a packed point inside `area`, a marker range with `marker`, or to any
    // parameter when none of the three is given.
    struct ParameterAnswer {
        std::optional<TextRange> range;
        std::optional<Rect> area;
        std::optional<std::string> marker;
        Status status = Statuses::success;
        std::optional<Value> value;
    };

    std::string id;   // empty when the scene gives none
    std::string path; // where the node stands in the scene file (a JSON pointer)
    std::optional<std::size_t> parent;
    std::vector<std::size_t> children;
    std::int32_t processID = 0;
    std::optional<Rect> frame;
    bool hitTarget = false; // a hit test ends here instead of descending into the children
    std::map<Attribute, std::optional<Value>> attributes;
    std::map<Attribute, std::vector<ParameterAnswer>> parameterized;
    std::map<SceneRequestKey, Status> failures;
    std::map<SceneRequestKey, double> delays; // seconds
    std::set<Attribute> settable;
    std::optional<TextLayout> layout;
};

// An in-memory accessibility desktop read from a JSON scene file (the format is described
// in docs/scene-format.md). Node 0 is the system-wide element; each application is a node
// whose children are its windows.
class Scene {
public:
    struct Loaded;

    // Reads a scene. A malformed scene gives no scene and an error naming the place in the
    // file as a JSON pointer, e.g. "/applications/0/windows/1/frame: expected [[x, y],
    // [width, height]]".
    static Loaded parse(std::string_view json);
    static Loaded load(const std::string& path);

    bool trusted = true;
    std::vector<SceneNode> nodes;
    std::map<std::int32_t, std::size_t> applications; // process identifier -> node

    std::optional<std::size_t> nodeWithID(std::string_view id) const;
};

struct Scene::Loaded {
    std::optional<Scene> scene;
    std::string error;
};

} // namespace skerra::ax
