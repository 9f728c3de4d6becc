// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ax/Scene.h"

#include "skerra/core/Utf16.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace skerra::ax {

namespace {

using nlohmann::json;

// A delay stands for a slow application; an hour is already far past any capture's timeout.
constexpr double maximumDelay = 3600;

// Carries a complaint about the document's content from any depth of the parser to Scene::parse,
// which turns its text into the error of the result.
struct SceneFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets functions that end in a call to it, such as requestNamed, do without a
// final return. The root has the empty path, which is shown as "/", so a document that is an array
// gives "/: expected an object".
[[noreturn]] void fail(const std::string& path, const std::string& message) {
    throw SceneFormatError((path.empty() ? std::string("/") : path) + ": " + message);
}

// Escapes a key as JSON Pointer does, so that a slash inside a key is not taken for a step in the
// path. Working one character at a time keeps the tilde of a new "~1" from being escaped again:
// "a/b~c" becomes "a~1b~0c".
std::string escapeToken(std::string_view token) {
    std::string out;
    for (const char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Extends the path by one key. The root path is empty, so child("", "focused") gives "/focused"
// without a doubled slash.
std::string child(const std::string& path, std::string_view key) {
    return path + "/" + escapeToken(key);
}

// An index is only digits and needs no escaping: child("/applications", 0) gives
// "/applications/0".
std::string child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

double number(const json& value, const std::string& path) {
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

// Only numbers the JSON parser stored as integers pass; 3.0 is stored as a floating-point number
// and is refused.
std::int64_t integer(const json& value, const std::string& path) {
    if (!value.is_number_integer()) {
        fail(path, "expected an integer");
    }
    // Large positive numbers are held unsigned, and get would convert them without an error. The
    // comparison is made unsigned, so 9223372036854775808 is reported here instead of turning
    // negative.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        fail(path, "integer out of range");
    }
    return value.get<std::int64_t>();
}

std::string string(const json& value, const std::string& path) {
    if (!value.is_string()) {
        fail(path, "expected a string");
    }
    return value.get<std::string>();
}

bool boolean(const json& value, const std::string& path) {
    if (!value.is_boolean()) {
        fail(path, "expected true or false");
    }
    return value.get<bool>();
}

// Hands back the reference it was given, so a check can wrap the value where it is used. The last
// argument completes the message, as in "expected an array of names".
const json& array(const json& value, const std::string& path, std::string_view what) {
    if (!value.is_array()) {
        fail(path, "expected " + std::string(what));
    }
    return value;
}

// Returns the same reference into the document, which lets callers loop over items() of the
// checked value directly.
const json& object(const json& value, const std::string& path) {
    if (!value.is_object()) {
        fail(path, "expected an object");
    }
    return value;
}

// Each member is read under its own path, so a bad y in a point at "/p" is reported at "/p/1".
Point point(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) {
        fail(path, "expected [x, y]");
    }
    return Point{number(value[0], child(path, 0)), number(value[1], child(path, 1))};
}

Size size(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) {
        fail(path, "expected [width, height]");
    }
    return Size{number(value[0], child(path, 0)), number(value[1], child(path, 1))};
}

// The nesting is checked here so that a flat [10, 20, 300, 40] gets a message with the full
// expected form. The lengths of the inner arrays are left to point and size. For example, [[10,
// 20], [300, 40]] has its origin at (10, 20) and is 300 wide and 40 high.
Rect rect(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_array() || !value[1].is_array()) {
        fail(path, "expected [[x, y], [width, height]]");
    }
    return Rect{point(value[0], child(path, 0)), size(value[1], child(path, 1))};
}

// The second number is a length, not an end: [5, 3] covers positions 5, 6 and 7.
TextRange range(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) {
        fail(path, "expected [location, length]");
    }
    return TextRange{integer(value[0], child(path, 0)), integer(value[1], child(path, 1))};
}

// Any code that fits 32 signed bits is accepted, whether or not it has a name. The bounds are
// tested on the 64-bit value, before the cast, so 2147483648 is reported.
Status status(const json& value, const std::string& path) {
    const std::int64_t code = integer(value, path);
    if (code < INT32_MIN || code > INT32_MAX) {
        fail(path, "status out of range");
    }
    return static_cast<Status>(code);
}

// Turns a misspelt key into an error at that key's own path, where it would otherwise go
// unnoticed. Callers make sure that the value is an object first. A key added to the format must
// also be added to the list at the matching call.
void checkKeys(const json& value, const std::string& path,
               std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, _] : value.items()) {
        bool known = false;
        for (const std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            fail(child(path, key), "unknown key");
        }
    }
}

Attribute attributeNamed(const std::string& name, const std::string& path) {
    const auto attribute = Attributes::named(name);
    if (!attribute) {
        fail(path, "unknown attribute '" + name + "'");
    }
    return *attribute;
}

// A key of "failures" or "delays": an attribute or one of the other requests.
SceneRequestKey requestNamed(const std::string& name, const std::string& path) {
    static constexpr std::pair<std::string_view, SceneRequest> requests[] = {
        {"hitTest", SceneRequest::hitTest},
        {"processID", SceneRequest::processID},
        {"settable", SceneRequest::settable},
        {"set", SceneRequest::set},
    };
    for (const auto& [text, request] : requests) {
        if (name == text) {
            return request;
        }
    }
    // The fixed names above are tried first; any other name has to be an attribute.
    if (const auto attribute = Attributes::named(name)) {
        return *attribute;
    }
    fail(path, "unknown request '" + name + "'");
}

// Takes the JSON value and not a string, so a role of the wrong type and an unknown role are both
// reported at the same path.
ElementRole roleNamed(const json& value, const std::string& path) {
    const std::string name = string(value, path);
    const auto role = ElementRoles::roleNamed(name);
    if (!role) {
        fail(path, "unknown role '" + name + "'");
    }
    return *role;
}

ElementSubrole subroleNamed(const json& value, const std::string& path) {
    const std::string name = string(value, path);
    const auto subrole = ElementRoles::subroleNamed(name);
    if (!subrole) {
        fail(path, "unknown subrole '" + name + "'");
    }
    return *subrole;
}

// Builds a Scene from a parsed document in two walks. The collect methods create the nodes and
// record identifiers; the fill methods then set attributes, when every identifier can be resolved.
// Both walks must visit a node before its children and siblings in document order, because the
// second finds its nodes only by counting. An application with one window holding two children
// gives the application node 1, the window node 2 and the children nodes 3 and 4. A parser serves
// one document, as parse moves the scene out.
class Parser {
public:
    Scene parse(const json& document) {
        object(document, "");
        checkKeys(document, "", {"trusted", "applications", "focused", "failures", "delays"});
        // The document is const, and reading a missing key of a const json object with [] is
        // undefined, so optional keys are tested with contains first here and below.
        if (document.contains("trusted")) {
            scene_.trusted = boolean(document["trusted"], "/trusted");
        }
        SceneNode systemWide;
        systemWide.path = "";
        systemWide.attributes[Attribute::role] = Value{ElementRole::systemWide};
        // Must be the first node: applications name index 0 as their parent, and addNode writes to
        // that parent's list of children.
        scene_.nodes.push_back(std::move(systemWide));
        if (!document.contains("applications")) {
            fail("/applications", "missing key");
        }
        const json& applications =
            array(document["applications"], "/applications", "an array of applications");
        // First pass: every node gets its index and identifier, so that values anywhere
        // may refer to any element.
        for (std::size_t i = 0; i < applications.size(); ++i) {
            collectApplication(applications[i], child("/applications", i));
        }
        // Node 0 is the system-wide one, so the first application is node 1. The fill methods
        // advance this counter by one for each node they enter.
        std::size_t next = 1;
        for (std::size_t i = 0; i < applications.size(); ++i) {
            fillApplication(applications[i], child("/applications", i), next);
        }
        // Resolved only now because the identifier may belong to any element of any application.
        if (document.contains("focused")) {
            scene_.nodes[0].attributes[Attribute::focusedUIElement] =
                Value{element(document["focused"], "/focused")};
        }
        // The key check above admits neither "attributes" nor "settable" at the top level, so only
        // failures and delays can apply to this node.
        fillCommon(scene_.nodes[0], document, "");
        // A member is not moved by a plain return, so the move is written out to avoid copying all
        // the nodes.
        return std::move(scene_);
    }

private:
    // First walk over one application. It checks the keys and the process identifier, then adds
    // the application's node ahead of its windows, as the numbering requires. The "focused" key is
    // left for fillApplication, since it may name an element not collected yet.
    void collectApplication(const json& value, const std::string& path) {
        object(value, path);
        checkKeys(value, path,
                  {"processID", "name", "focused", "windows", "attributes", "settable", "failures",
                   "delays", "hitTarget"});
        if (!value.contains("processID")) {
            fail(child(path, "processID"), "missing key");
        }
        const std::int64_t pid = integer(value["processID"], child(path, "processID"));
        if (pid < 0 || pid > INT32_MAX) {
            fail(child(path, "processID"), "expected a process identifier");
        }
        // The map holds one node per process, so a second application with the same identifier
        // would replace the first in it.
        if (scene_.applications.count(static_cast<std::int32_t>(pid)) != 0) {
            fail(child(path, "processID"), "two applications with the same process");
        }
        const std::size_t index = addNode(path, 0, static_cast<std::int32_t>(pid));
        scene_.applications[static_cast<std::int32_t>(pid)] = index;
        if (value.contains("windows")) {
            const std::string windowsPath = child(path, "windows");
            const json& windows = array(value["windows"], windowsPath, "an array of elements");
            for (std::size_t i = 0; i < windows.size(); ++i) {
                collectElement(windows[i], child(windowsPath, i), index);
            }
        }
    }

    // Gives an element and its descendants their nodes, each with the process of its parent. The
    // element's other keys are not looked at here, apart from "id" and "children"; fillElement
    // checks them in the second walk.
    void collectElement(const json& value, const std::string& path, std::size_t parent) {
        object(value, path);
        // Comes before the children are visited, so a parent's index is lower than those of its
        // descendants. The index is kept rather than a reference, because adding further nodes can
        // move the vector's storage.
        const std::size_t index = addNode(path, parent, scene_.nodes[parent].processID);
        if (value.contains("id")) {
            const std::string id = string(value["id"], child(path, "id"));
            // An empty identifier is how a node without one is stored, and nodeWithID passes over
            // such nodes.
            if (id.empty()) {
                fail(child(path, "id"), "an element identifier may not be empty");
            }
            // emplace leaves an existing entry alone and reports false, which makes identifiers
            // unique across the whole scene and not just within one application.
            if (!ids_.emplace(id, index).second) {
                fail(child(path, "id"), "duplicate element identifier '" + id + "'");
            }
            scene_.nodes[index].id = id;
        }
        if (value.contains("children")) {
            const std::string childrenPath = child(path, "children");
            const json& children = array(value["children"], childrenPath, "an array of elements");
            for (std::size_t i = 0; i < children.size(); ++i) {
                collectElement(children[i], child(childrenPath, i), index);
            }
        }
    }

    // Appends a node and links it with its parent in both directions. The parent must exist
    // already.
    std::size_t addNode(const std::string& path, std::size_t parent, std::int32_t pid) {
        SceneNode node;
        node.path = path;
        node.parent = parent;
        node.processID = pid;
        scene_.nodes.push_back(std::move(node));
        const std::size_t index = scene_.nodes.size() - 1;
        // The parent is looked up by index after the push, which may have moved all nodes.
        scene_.nodes[parent].children.push_back(index);
        return index;
    }

    // Resolves an identifier to a handle, which is the node's index plus one, so no node has the
    // handle 0. The node at index 2 is Element(3). It may be called only after the first walk, or
    // elements further on would be reported as missing.
    Element element(const json& value, const std::string& path) {
        const std::string id = string(value, path);
        const auto it = ids_.find(id);
        if (it == ids_.end()) {
            fail(path, "no element has the identifier '" + id + "'");
        }
        return Element(it->second + 1);
    }

    // Second walk over one application. It takes its index from the shared counter before its
    // windows take theirs.
    void fillApplication(const json& value, const std::string& path, std::size_t& next) {
        const std::size_t index = next++;
        // This reference stays valid through the calls below because the second walk adds no
        // nodes.
        SceneNode& app = scene_.nodes[index];
        app.attributes[Attribute::role] = Value{ElementRole::application};
        if (value.contains("name")) {
            app.attributes[Attribute::title] =
                Value{Utf16::fromUtf8(string(value["name"], child(path, "name")))};
        }
        if (value.contains("focused")) {
            app.attributes[Attribute::focusedUIElement] =
                Value{element(value["focused"], child(path, "focused"))};
        }
        if (value.contains("hitTarget")) {
            app.hitTarget = boolean(value["hitTarget"], child(path, "hitTarget"));
        }
        // Built from the links made in the first walk, so the handles are known before the windows
        // themselves are filled.
        app.attributes[Attribute::children] = Value{childElements(app)};
        if (value.contains("windows")) {
            const std::string windowsPath = child(path, "windows");
            // No type check is needed, as the first walk has already refused "windows" that are
            // not an array.
            for (std::size_t i = 0; i < value["windows"].size(); ++i) {
                fillElement(value["windows"][i], child(windowsPath, i), next);
            }
        }
        // Comes last so that an entry under "attributes" replaces what was derived above, such as
        // the title or the list of children.
        fillCommon(scene_.nodes[index], value, path);
    }

    // Keeps document order and applies the same plus-one rule as element().
    std::vector<Element> childElements(const SceneNode& node) const {
        std::vector<Element> elements;
        for (const std::size_t c : node.children) {
            elements.emplace_back(c + 1);
        }
        return elements;
    }

    // Second walk over one element. Its own attributes are set first, then its children are
    // filled, since they read their parent's language and the roles of their ancestors. The
    // entries under "attributes" are applied after the children, so what a child inherits comes
    // from the "language" and "role" keys and not from there.
    void fillElement(const json& value, const std::string& path, std::size_t& next) {
        checkKeys(value, path,
                  {"id", "role", "subrole", "frame", "value", "title", "description", "language",
                   "attributes", "parameterized", "failures", "delays", "settable", "layout",
                   "hitTarget", "children"});
        const std::size_t index = next++;
        {
            SceneNode& node = scene_.nodes[index];
            // A missing key leaves the attribute without an entry, which differs from an empty
            // string. Only strings are taken here; a numeric value is written under "attributes".
            const auto text = [&](std::string_view key, Attribute attribute) {
                if (value.contains(key)) {
                    node.attributes[attribute] =
                        Value{Utf16::fromUtf8(string(value[key], child(path, key)))};
                }
            };
            if (value.contains("role")) {
                node.attributes[Attribute::role] =
                    Value{roleNamed(value["role"], child(path, "role"))};
            }
            if (value.contains("subrole")) {
                node.attributes[Attribute::subrole] =
                    Value{subroleNamed(value["subrole"], child(path, "subrole"))};
            }
            text("value", Attribute::value);
            text("title", Attribute::title);
            text("description", Attribute::description);
            // A language holds for the element's whole subtree, as a document's or a
            // block's language does, until a descendant states its own.
            text("language", Attribute::language);
            // Looking one step up is enough, because the parent was filled earlier and already
            // holds any language it inherited. With "en" on a document, its block copies "en", and
            // a line in the block copies it from the block.
            if (!value.contains("language") && node.parent) {
                const auto& inherited = scene_.nodes[*node.parent].attributes;
                if (const auto found = inherited.find(Attribute::language);
                    found != inherited.end()) {
                    node.attributes[Attribute::language] = found->second;
                }
            }
            if (value.contains("frame")) {
                // The frame is kept whole on the node and also split into the position and size
                // attributes, so that both describe the same box.
                node.frame = rect(value["frame"], child(path, "frame"));
                node.attributes[Attribute::position] = Value{node.frame->origin};
                node.attributes[Attribute::size] = Value{node.frame->size};
            }
            if (value.contains("hitTarget")) {
                node.hitTarget = boolean(value["hitTarget"], child(path, "hitTarget"));
            }
            if (value.contains("layout")) {
                node.layout = layout(value["layout"], child(path, "layout"));
            }
            // For a window the parent is its application. The parent is always set here, since
            // addNode gives one to each node it makes.
            node.attributes[Attribute::parent] = Value{Element(*node.parent + 1)};
            node.attributes[Attribute::children] = Value{childElements(node)};
            // The window of an element is its nearest ancestor (or itself) with the role
            // "AXWindow".
            for (std::optional<std::size_t> up = index; up && *up != 0;
                 up = scene_.nodes[*up].parent) {
                // The walk starts at the element itself and ends before the system-wide node. The
                // roles on this way are already in place, because ancestors are filled before
                // their descendants.
                const auto role = scene_.nodes[*up].attributes.find(Attribute::role);
                if (role != scene_.nodes[*up].attributes.end() && role->second &&
                    role->second == Value{ElementRole::window}) {
                    // The first match is the nearest window. If the window is node 2, a button
                    // inside it gets Element(3), and so does the window itself.
                    node.attributes[Attribute::window] = Value{Element(*up + 1)};
                    break;
                }
            }
        }
        if (value.contains("parameterized")) {
            parameterized(scene_.nodes[index], value["parameterized"],
                          child(path, "parameterized"));
        }
        if (value.contains("children")) {
            const std::string childrenPath = child(path, "children");
            for (std::size_t i = 0; i < value["children"].size(); ++i) {
                fillElement(value["children"][i], child(childrenPath, i), next);
            }
        }
        // Runs last so that explicit attributes win over derived ones. A null there also counts:
        // it replaces an inherited language with an entry that has no value.
        fillCommon(scene_.nodes[index], value, path);
    }

    // Reads the text layout of an element. The value true asks for the defaults of TextLayout, and
    // an object changes only the keys it names, so {"wrapColumn": 40} keeps the default width and
    // height. The value false is not a way to switch the layout off: it fails the object check.
    SceneNode::TextLayout layout(const json& value, const std::string& path) {
        SceneNode::TextLayout result;
        if (value.is_boolean() && value.get<bool>()) {
            return result;
        }
        object(value, path);
        checkKeys(value, path, {"characterWidth", "lineHeight", "wrapColumn"});
        if (value.contains("characterWidth")) {
            result.characterWidth = number(value["characterWidth"], child(path, "characterWidth"));
        }
        if (value.contains("lineHeight")) {
            result.lineHeight = number(value["lineHeight"], child(path, "lineHeight"));
        }
        if (value.contains("wrapColumn")) {
            result.wrapColumn = integer(value["wrapColumn"], child(path, "wrapColumn"));
            if (*result.wrapColumn < 1) {
                fail(child(path, "wrapColumn"), "expected a positive column count");
            }
        }
        // Tested once after both keys are read, which is why the path is that of the whole layout
        // and not of one key.
        if (result.characterWidth <= 0 || result.lineHeight <= 0) {
            fail(path, "character width and line height must be positive");
        }
        return result;
    }

    // Attributes, settable names, failures and delays: the same keys for every node.
    void fillCommon(SceneNode& node, const json& value, const std::string& path) {
        if (value.contains("attributes")) {
            const std::string attributesPath = child(path, "attributes");
            // Assignment replaces an entry that was set earlier under the same attribute, and a
            // null item stores an entry without a value.
            for (const auto& [name, item] : object(value["attributes"], attributesPath).items()) {
                const std::string itemPath = child(attributesPath, name);
                const Attribute attribute = attributeNamed(name, itemPath);
                // Roles and subroles are written by name, as under "role" and "subrole".
                if (attribute == Attribute::role && item.is_string()) {
                    // Must be handled before the general case, which would store the name as a
                    // plain string and not as a role; the search for an element's window compares
                    // against a role value.
                    node.attributes[attribute] = Value{roleNamed(item, itemPath)};
                } else if (attribute == Attribute::subrole && item.is_string()) {
                    node.attributes[attribute] = Value{subroleNamed(item, itemPath)};
                } else {
                    // The parameter named value hides the method of that name, hence the explicit
                    // this.
                    node.attributes[attribute] = this->value(item, itemPath);
                }
            }
        }
        if (value.contains("settable")) {
            const std::string settablePath = child(path, "settable");
            const json& names = array(value["settable"], settablePath, "an array of names");
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The names go through the same lookup as the attributes, so an unknown one is
                // reported with its position in the list.
                node.settable.insert(attributeNamed(string(names[i], child(settablePath, i)),
                                                    child(settablePath, i)));
            }
        }
        if (value.contains("failures")) {
            const std::string failuresPath = child(path, "failures");
            for (const auto& [name, item] : object(value["failures"], failuresPath).items()) {
                node.failures[requestNamed(name, child(failuresPath, name))] =
                    status(item, child(failuresPath, name));
            }
        }
        if (value.contains("delays")) {
            const std::string delaysPath = child(path, "delays");
            for (const auto& [name, item] : object(value["delays"], delaysPath).items()) {
                const double seconds = number(item, child(delaysPath, name));
                // Both ends are allowed: 0 and 3600 pass, while -1 and 3601 are refused.
                if (seconds < 0 || seconds > maximumDelay) {
                    fail(child(delaysPath, name), "expected a delay from 0 to 3600 seconds");
                }
                node.delays[requestNamed(name, child(delaysPath, name))] = seconds;
            }
        }
    }

    // Reads prepared answers to parameterized requests, grouped by attribute name. Each answer may
    // state a range, an area or a marker, and those it leaves out stay unset. Answers to one
    // attribute are kept in document order.
    void parameterized(SceneNode& node, const json& value, const std::string& path) {
        for (const auto& [name, answers] : object(value, path).items()) {
            const std::string answersPath = child(path, name);
            array(answers, answersPath, "an array of answers");
            for (std::size_t i = 0; i < answers.size(); ++i) {
                const std::string answerPath = child(answersPath, i);
                const json& item = object(answers[i], answerPath);
                checkKeys(item, answerPath, {"range", "at", "marker", "answer", "status"});
                SceneNode::ParameterAnswer answer;
                if (item.contains("range")) {
                    answer.range = range(item["range"], child(answerPath, "range"));
                }
                if (item.contains("at")) {
                    answer.area = rect(item["at"], child(answerPath, "at"));
                }
                if (item.contains("marker")) {
                    answer.marker = string(item["marker"], child(answerPath, "marker"));
                }
                if (item.contains("status")) {
                    answer.status = status(item["status"], child(answerPath, "status"));
                }
                // Decided after "status" has been read, so an answer with a failing status may
                // leave out "answer". An explicit null counts as present: it gives an answer
                // without a value, even with a status of success.
                if (item.contains("answer")) {
                    answer.value = this->value(item["answer"], child(answerPath, "answer"));
                } else if (answer.status == Statuses::success) {
                    fail(answerPath, "an answer needs \"answer\" or a failing \"status\"");
                }
                node.parameterized[attributeNamed(name, answersPath)].push_back(std::move(answer));
            }
        }
    }

    // Reads an attribute value or an answer. Strings, booleans and numbers may stand bare; every
    // other type is written as an object with a single key naming the type, such as {"range": [0,
    // 5]}. A null gives an empty optional, which callers store as it is.
    std::optional<Value> value(const json& item, const std::string& path) {
        if (item.is_null()) {
            return std::nullopt;
        }
        if (item.is_string()) {
            return Value{Utf16::fromUtf8(item.get<std::string>())};
        }
        if (item.is_boolean()) {
            return Value{item.get<bool>()};
        }
        if (item.is_number()) {
            // Bare numbers all become doubles, so 3 is held as 3.0, the same as {"number": 3}.
            return Value{item.get<double>()};
        }
        // Requiring exactly one member makes the first entry the only one, so the kind below does
        // not depend on key order.
        if (!item.is_object() || item.size() != 1) {
            fail(path, "expected a string, number, boolean, null or an object with one of "
                       "the keys string, number, boolean, element, elements, point, size, "
                       "rect, range, marker, attributedString");
        }
        const std::string kind = item.begin().key();
        const json& inner = item.begin().value();
        const std::string innerPath = child(path, kind);
        if (kind == "string") {
            return Value{Utf16::fromUtf8(string(inner, innerPath))};
        }
        if (kind == "number") {
            return Value{number(inner, innerPath)};
        }
        if (kind == "boolean") {
            return Value{boolean(inner, innerPath)};
        }
        if (kind == "element") {
            // Elements are written by identifier, which is why values are read only in the second
            // walk.
            return Value{element(inner, innerPath)};
        }
        if (kind == "elements") {
            array(inner, innerPath, "an array of element identifiers");
            std::vector<Element> elements;
            for (std::size_t i = 0; i < inner.size(); ++i) {
                elements.push_back(element(inner[i], child(innerPath, i)));
            }
            return Value{std::move(elements)};
        }
        if (kind == "point") {
            return Value{point(inner, innerPath)};
        }
        if (kind == "size") {
            return Value{size(inner, innerPath)};
        }
        if (kind == "rect") {
            return Value{rect(inner, innerPath)};
        }
        if (kind == "range") {
            return Value{range(inner, innerPath)};
        }
        if (kind == "marker") {
            return Value{MarkerRange{string(inner, innerPath)}};
        }
        if (kind == "attributedString") {
            return Value{attributedString(inner, innerPath)};
        }
        fail(innerPath, "unknown value kind");
    }

    // Reads a string with runs of attributes. The string is required and is read first, because a
    // run without a range takes its length from it.
    AttributedString attributedString(const json& item, const std::string& path) {
        object(item, path);
        checkKeys(item, path, {"string", "runs"});
        AttributedString result;
        if (!item.contains("string")) {
            fail(child(path, "string"), "missing key");
        }
        result.string = Utf16::fromUtf8(string(item["string"], child(path, "string")));
        if (item.contains("runs")) {
            const std::string runsPath = child(path, "runs");
            const json& runs = array(item["runs"], runsPath, "an array of runs");
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const std::string runPath = child(runsPath, i);
                object(runs[i], runPath);
                checkKeys(runs[i], runPath, {"range", "attributes"});
                AttributedString::Run run;
                // A run without a range covers the whole text. The length is that of the converted
                // string and not of the UTF-8 in the document.
                run.range = runs[i].contains("range")
                                ? range(runs[i]["range"], child(runPath, "range"))
                                : TextRange{0, static_cast<std::int64_t>(result.string.size())};
                if (runs[i].contains("attributes")) {
                    const std::string attributesPath = child(runPath, "attributes");
                    for (const auto& [name, attribute] :
                         object(runs[i]["attributes"], attributesPath).items()) {
                        const std::string attributePath = child(attributesPath, name);
                        // The JSON type picks the type that is stored. Names of run attributes are
                        // free and are not looked up, unlike those of a node.
                        if (attribute.is_number()) {
                            run.attributes[name] = attribute.get<double>();
                        } else if (attribute.is_string()) {
                            run.attributes[name] = Utf16::fromUtf8(attribute.get<std::string>());
                        } else if (attribute.is_object() && attribute.contains("headerLevel")) {
                            // A paragraph style may hold no other key, so an extra one is reported
                            // and not dropped.
                            checkKeys(attribute, attributePath, {"headerLevel"});
                            run.attributes[name] = ParagraphStyle{integer(
                                attribute["headerLevel"], child(attributePath, "headerLevel"))};
                        } else {
                            fail(attributePath,
                                 "expected a number, a string or {\"headerLevel\": n}");
                        }
                    }
                }
                result.runs.push_back(std::move(run));
            }
        }
        return result;
    }

    // Grows in the first walk and is completed in the second. Its nodes refer to each other by
    // index, so their order must not change once they are added.
    Scene scene_;
    // Maps an element's identifier to its node index, without the plus one of a handle. It is
    // written by collectElement and read by element().
    std::unordered_map<std::string, std::size_t> ids_;
};

} // namespace

// Returns either a scene or an error text, turning JSON and format errors into the latter. Reading
// the JSON has its own try block, so that a syntax error says "not valid JSON", while a
// well-formed document with wrong content gives the path of the offending value.
Scene::Loaded Scene::parse(std::string_view text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        // Besides syntax errors the parser throws out_of_range for a number too large to hold.
        return {std::nullopt, std::string("not valid JSON: ") + error.what()};
    }
    try {
        // A fresh parser for each call starts with an empty scene and no identifiers.
        return {Parser().parse(document), {}};
    } catch (const SceneFormatError& error) {
        return {std::nullopt, error.what()};
    } catch (const json::exception& error) {
        // Errors the JSON library raises during the walk also end up in the result.
        return {std::nullopt, error.what()};
    }
}

// Reads the whole file and leaves its content to parse.
Scene::Loaded Scene::load(const std::string& path) {
    // Binary mode hands the bytes to the parser without any translation of line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, path + ": cannot be read"};
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    Loaded loaded = parse(contents.str());
    if (!loaded.scene) {
        // Puts the file's name in front of the path inside the document, as in "scene.json:
        // /applications: missing key".
        loaded.error = path + ": " + loaded.error;
    }
    return loaded;
}

// Returns a node index, to which one must be added for an Element handle. The search runs through
// the nodes in order and needs no tie-break in a parsed scene, where identifiers are unique. Nodes
// without an identifier are skipped, so an empty id finds nothing and does not match the
// system-wide node.
std::optional<std::size_t> Scene::nodeWithID(std::string_view id) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].id.empty() && nodes[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace skerra::ax
