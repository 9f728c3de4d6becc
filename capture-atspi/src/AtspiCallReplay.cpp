// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCallReplay.h"

#include "AtspiCallJson.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace skerra::atspi {

namespace {

using nlohmann::json;

// What each call's reply is, so that a fixture is checked whole before anything is answered.
enum class Reply {
    object,          // an object, or null
    objects,         // a list of objects, or null
    integer,         // a 32-bit integer
    processID,       // an unsigned 32-bit integer
    number,          // any finite number
    text,            // a string, or null
    boolean,         // whether the object has the interface
    states,          // libatspi's state bits, or null
    rect,            // [x, y, width, height], or null
    range,           // [start, end], or null
    table,           // an object of strings, or null
    run,             // {"attributes": table, "start": integer, "end": integer}
    lookup,          // {"found": window or null, "error": string}
    window,          // a window, or null
    optionalProcess, // an integer, or null
};

// A name missing here makes fromEntries refuse the whole fixture, so a newly recorded call needs
// its entry, with the kind that its answering method reads. The batched reads have none because
// they are answered through the single calls. The map is built on first use and shared from then
// on.
const std::map<std::string, Reply, std::less<>>& replyKinds() {
    static const std::map<std::string, Reply, std::less<>> kinds{
        {"get_desktop", Reply::object},
        {"accessible_get_child_count", Reply::integer},
        {"accessible_get_child_at_index", Reply::object},
        {"accessible_get_parent", Reply::object},
        {"accessible_get_process_id", Reply::processID},
        {"accessible_get_toolkit_name", Reply::text},
        {"accessible_get_toolkit_version", Reply::text},
        {"accessible_get_attributes", Reply::table},
        {"accessible_get_name", Reply::text},
        {"accessible_get_description", Reply::text},
        {"accessible_get_role", Reply::integer},
        {"accessible_get_state_set", Reply::states},
        {"accessible_get_object_locale", Reply::text},
        {"accessible_get_component_iface", Reply::boolean},
        {"accessible_get_text_iface", Reply::boolean},
        {"accessible_get_value_iface", Reply::boolean},
        {"accessible_get_collection_iface", Reply::boolean},
        {"accessible_get_document_iface", Reply::boolean},
        {"component_get_accessible_at_point", Reply::object},
        {"component_get_extents", Reply::rect},
        {"text_get_character_count", Reply::integer},
        {"text_get_text", Reply::text},
        {"text_get_range_extents", Reply::rect},
        {"text_get_character_extents", Reply::rect},
        {"text_get_offset_at_point", Reply::integer},
        {"text_get_n_selections", Reply::integer},
        {"text_get_selection", Reply::range},
        {"text_get_attribute_run", Reply::run},
        {"text_get_text_attribute_value", Reply::text},
        {"text_get_caret_offset", Reply::integer},
        {"value_get_current_value", Reply::number},
        {"document_get_current_page_number", Reply::integer},
        {"collection_get_matches", Reply::objects},
        {"windowUnderPoint", Reply::lookup},
        {"placement", Reply::window},
        {"clientProcess", Reply::optionalProcess},
    };
    return kinds;
}

// Fractions are refused, even whole ones such as 3.0. The unsigned case comes first because
// reading a large unsigned value as signed would wrap: 18446744073709551615 would turn into -1 and
// pass the range check below.
bool isInt32(const json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (!value.is_number_integer()) {
        return false;
    }
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<std::int32_t>::min() &&
           number <= std::numeric_limits<std::int32_t>::max();
}

// What an application's listing said of an object: its role, name and state bits, each
// optional.
bool isListing(const json& value) {
    // Each field is tested with contains before it is read, since operator[] on a const json has
    // no defined result for a missing key. An empty object passes, as a listing that said nothing.
    return value.is_object() && (!value.contains("role") || isInt32(value["role"])) &&
           (!value.contains("name") || value["name"].is_string()) &&
           (!value.contains("states") || value["states"].is_number_unsigned());
}

// Null stands for "no object" and passes. Otherwise the name needs a space, because objectFrom
// splits it there into bus name and path.
bool isObject(const json& value) {
    if (value.is_null()) {
        return true;
    }
    return isListing(value) && value.contains("object") && value["object"].is_string() &&
           value["object"].get_ref<const std::string&>().find(' ') != std::string::npos;
}

// The size must match exactly: rectFrom and text_get_selection index the elements without looking
// at the size again.
bool isIntArray(const json& value, std::size_t size) {
    if (!value.is_array() || value.size() != size) {
        return false;
    }
    for (const json& item : value) {
        if (!isInt32(item)) {
            return false;
        }
    }
    return true;
}

// Null and {} both pass but differ in the answer: tableFrom makes a null pointer of the first and
// an empty table of the second.
bool isTable(const json& value) {
    if (value.is_null()) {
        return true;
    }
    if (!value.is_object()) {
        return false;
    }
    for (const auto& item : value.items()) {
        if (!item.value().is_string()) {
            return false;
        }
    }
    return true;
}

// The position and size may be negative as far as this check goes, while the window's id must be
// an unsigned number. Frame extents may be left out, but if present they must be four integers.
bool isWindow(const json& value) {
    if (!value.is_object()) {
        return false;
    }
    for (const char* field : {"process", "x", "y", "width", "height"}) {
        if (!value.contains(field) || !isInt32(value[field])) {
            return false;
        }
    }
    return value.contains("window") && value["window"].is_number_unsigned() &&
           (!value.contains("frameExtents") || isIntArray(value["frameExtents"], 4));
}

// Decides whether a reply has the shape that its answering method will read. Those methods call
// get and operator[] without further checks, so loosening a case here means adding a check there.
bool fits(Reply kind, const json& reply) {
    switch (kind) {
    case Reply::object:
        return isObject(reply);
    case Reply::objects:
        if (reply.is_null()) {
            return true;
        }
        if (!reply.is_array()) {
            return false;
        }
        // A null is fine in place of the whole list but not inside it, so collection_get_matches
        // does not put null pointers into its array.
        for (const json& item : reply) {
            if (item.is_null() || !isObject(item)) {
                return false;
            }
        }
        return true;
    case Reply::integer:
        return isInt32(reply);
    case Reply::processID:
        // Goes up to 4294967295, which isInt32 would refuse. That value is also (guint)-1, what
        // accessible_get_process_id returns for a request that was not recorded, so a reply
        // holding it still loads.
        return reply.is_number_unsigned() &&
               reply.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
    case Reply::number:
        // Whole numbers pass as well as fractions. Null does not, which is also how the JSON
        // library writes out a NaN or an infinity.
        return reply.is_number() && std::isfinite(reply.get<double>());
    case Reply::text:
        return reply.is_null() || reply.is_string();
    case Reply::boolean:
        // The interface calls are recorded as yes or no, not as an object, since view hands back
        // the very object that was asked.
        return reply.is_boolean();
    case Reply::states:
        return reply.is_null() || reply.is_number_unsigned();
    case Reply::rect:
        return reply.is_null() || isIntArray(reply, 4);
    case Reply::range:
        return reply.is_null() || isIntArray(reply, 2);
    case Reply::table:
        return isTable(reply);
    case Reply::run:
        // The attributes may be null, but the key has to be there, as do both offsets, because
        // text_get_attribute_run reads the three by key.
        return reply.is_object() && reply.contains("attributes") && isTable(reply["attributes"]) &&
               reply.contains("start") && isInt32(reply["start"]) && reply.contains("end") &&
               isInt32(reply["end"]);
    case Reply::lookup:
        // Both keys are required even when nothing was found: windowUnderPoint reads "found" and
        // "error" without testing for them.
        return reply.is_object() && reply.contains("found") &&
               (reply["found"].is_null() || isWindow(reply["found"])) && reply.contains("error") &&
               reply["error"].is_string();
    case Reply::window:
        return reply.is_null() || isWindow(reply);
    case Reply::optionalProcess:
        return reply.is_null() || isInt32(reply);
    }
    // The cases above return for each enumerator, so this is reached just for a value outside the
    // enumeration. A new kind without a case ends here and has its replies refused.
    return false;
}

// Builds the text under which a request is stored and looked up, such as "text_get_text :1.5 /a/7
// [0,10]". Arguments are compared as compact JSON text, so their order and kind matter: true and 1
// make different keys, while a signed and an unsigned 5 make the same one.
std::string requestKey(std::string_view call, const std::string& object, const json& args) {
    std::string key(call);
    key += ' ';
    key += object;
    key += ' ';
    key += args.dump();
    return key;
}

GQuark replayError() {
    // GLib keeps the pointer instead of copying the string, which is fine for a literal because it
    // lives as long as the program.
    return g_quark_from_static_string("skerra-atspi-replay");
}

// Lets answer take a component, text, value, document or collection as well as an accessible: in
// libatspi these are the same instance under another type, so the name can be read from it.
const AtspiAccessible* asObject(const void* view) {
    return static_cast<const AtspiAccessible*>(view);
}

gchar* copied(const json& text) {
    // The caller gets its own copy to release with g_free. Null becomes a null pointer, and a
    // string holding a NUL character is cut off there.
    return text.is_string() ? g_strdup(text.get_ref<const std::string&>().c_str()) : nullptr;
}

// Relies on fits having checked for four integers. The rectangle is newly allocated and belongs to
// the caller; null gives a null pointer.
AtspiRect* rectFrom(const json& value) {
    if (!value.is_array()) {
        return nullptr;
    }
    auto* rect = g_new0(AtspiRect, 1);
    rect->x = value[0].get<gint>();
    rect->y = value[1].get<gint>();
    rect->width = value[2].get<gint>();
    rect->height = value[3].get<gint>();
    return rect;
}

// A state set of no object, holding `bits`: asking it sends nothing.
AtspiStateSet* stateSetOf(std::uint64_t bits) {
    // The constructor wants an array of states to start from, so it gets an empty one, released on
    // return. The bits are then written in one go instead of state by state.
    const ArrayPtr none(g_array_new(FALSE, FALSE, sizeof(AtspiStateType)));
    AtspiStateSet* set = atspi_state_set_new(none.get());
    // The cast keeps the bit pattern, so a set with the highest bit on is stored as a negative
    // number without losing anything.
    set->states = static_cast<gint64>(bits);
    return set;
}

GHashTable* tableFrom(const json& value) {
    if (!value.is_object()) {
        return nullptr;
    }
    // The table frees its keys and values with g_free, which is why both are duplicated below
    // instead of pointing into the fixture. Releasing the table releases them too.
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    for (const auto& item : value.items()) {
        g_hash_table_insert(table, g_strdup(item.key().c_str()),
                            g_strdup(item.value().get_ref<const std::string&>().c_str()));
    }
    return table;
}

} // namespace

// Checks the entries one after another and stops at the first bad one with a message naming it.
// The caller gets either a replay whose entries have passed these checks or the message, and the
// half-filled replay is dropped on failure.
std::variant<std::unique_ptr<AtspiCallReplay>, std::string>
AtspiCallReplay::fromEntries(const json& entries) {
    if (!entries.is_array()) {
        return std::string("\"calls\" is not a list of recorded calls");
    }
    std::unique_ptr<AtspiCallReplay> replay(new AtspiCallReplay());
    std::size_t index = 0;
    for (const json& entry : entries) {
        // Counts from 0, so the first entry is reported as "call 0". The increment happens here,
        // before the checks, so the number is right in whichever message is returned.
        const std::string where = "call " + std::to_string(index++);
        if (!entry.is_object() || !entry.contains("call") || !entry["call"].is_string()) {
            return where + ": no \"call\" name";
        }
        const std::string& call = entry["call"].get_ref<const std::string&>();
        const auto kind = replyKinds().find(call);
        // Refused instead of skipped, because without a known kind its reply could not be checked.
        if (kind == replyKinds().end()) {
            return where + ": unknown call \"" + call + "\"";
        }
        if (!entry.contains("object") || !entry["object"].is_string()) {
            return where + " (" + call + "): \"object\" is not a string";
        }
        if (!entry.contains("args") || !entry["args"].is_array()) {
            return where + " (" + call + "): \"args\" is not a list";
        }
        // A reply is needed even where the call failed: "error" comes in addition to what the call
        // returned, such as -1 for a count, and answer hands over both.
        if (!entry.contains("reply") || !fits(kind->second, entry["reply"])) {
            return where + " (" + call + "): the reply is not what this call answers";
        }
        if (entry.contains("error") && !entry["error"].is_string()) {
            return where + " (" + call + "): \"error\" is not a string";
        }
        if (entry.contains("listed") && !isListing(entry["listed"])) {
            return where + " (" + call + "): \"listed\" is not what a listing says";
        }
        // Has to follow the checks above, since it reads "object" and "reply" without testing for
        // them. Doing it for the whole fixture before any object is made means that objectFrom can
        // give a new object all its listing at once.
        replay->learnListings(entry);
        // Equal requests gather under one key in recorded order, which is the order in which
        // answer gives them out. A key is created together with its first entry, so a stored list
        // is not empty.
        replay->replies_[requestKey(call, entry["object"], entry["args"])].entries.push_back(entry);
    }
    return replay;
}

AtspiCallReplay::~AtspiCallReplay() {
    // The objects hold their applications.
    objects_.clear();
    // An object that a caller still holds outlives this, because objectFrom gave it its own
    // reference to its application.
    applications_.clear();
}

// Finds the recorded reply for a request and moves on to the next one for the same request. The
// pointer leads into replies_, so it must not outlive the replay. A null pointer means that the
// request was not recorded, while a recorded null comes back as a pointer to a JSON null; callers
// must keep the two apart.
const json* AtspiCallReplay::answer(const char* call, const void* object, json args,
                                    GError** error) {
    const std::string name = AtspiCallJson::objectName(asObject(object));
    const auto it = replies_.find(requestKey(call, name, args));
    if (it == replies_.end()) {
        std::string request = std::string(call) + " " + name + " " + args.dump();
        if (error != nullptr) {
            // The request is passed as an argument and not as the format, since a name or argument
            // in it may hold a percent sign.
            g_set_error(error, replayError(), 0, "not recorded: %s", request.c_str());
        }
        // Noted whether or not the caller takes errors. For calls without an error parameter, such
        // as the interface and window calls, this is the trace that tells an unrecorded request
        // from a recorded "none". It comes last because it moves the text away.
        unanswered_.push_back(std::move(request));
        return nullptr;
    }
    Replies& replies = it->second;
    replies.asked = true;
    const json& entry = replies.entries[replies.next];
    // The last reply is kept for further asking. With A and B recorded for one request, asking
    // four times gives A, B, B, B.
    if (replies.next + 1 < replies.entries.size()) {
        ++replies.next;
    }
    // The reply is still returned after the error is set, so the caller sees both, as in the
    // recording. The literal form of the call is used because the message may hold percent signs.
    if (error != nullptr && entry.contains("error")) {
        g_set_error_literal(error, replayError(), 0,
                            entry["error"].get_ref<const std::string&>().c_str());
    }
    return &entry["reply"];
}

std::vector<std::string> AtspiCallReplay::unasked() const {
    // A role, name or state set that a listing gave is known from the start of a replay, as
    // on the desktop once the listing arrived: not asking it again is no change.
    static const std::map<std::string, std::string, std::less<>> listedBy{
        {"accessible_get_role", "role"},
        {"accessible_get_name", "name"},
        {"accessible_get_state_set", "states"}};
    std::vector<std::string> requests;
    for (const auto& [key, replies] : replies_) {
        // One asking is enough to count: a request recorded three times and asked once is not
        // reported, although two of its replies were not used.
        if (replies.asked) {
            continue;
        }
        const json& first = replies.entries.front();
        const auto field = listedBy.find(first["call"].get_ref<const std::string&>());
        const auto listing = listings_.find(first["object"].get_ref<const std::string&>());
        // Excused just for the field that the listing really gave. If it gave a name but no role,
        // an unasked accessible_get_name is passed over and an unasked accessible_get_role is
        // still reported.
        if (field != listedBy.end() && listing != listings_.end() &&
            listing->second.contains(field->second)) {
            continue;
        }
        requests.push_back(key);
    }
    return requests;
}

// The same name gives the same instance every time, so callers can compare pointers. The replay
// keeps one reference in objects_ and the caller gets another, which it has to release. Null gives
// a null pointer.
AtspiAccessible* AtspiCallReplay::objectFrom(const json& value) {
    if (!value.is_object()) {
        return nullptr;
    }
    const std::string& name = value["object"].get_ref<const std::string&>();
    AccessiblePtr& object = objects_[name];
    if (!object) {
        // Splits at the first space: ":1.5 /a/7" becomes bus name ":1.5" and path "/a/7". isObject
        // made sure that there is one.
        const std::string bus = name.substr(0, name.find(' '));
        // Objects with the same bus name share one application, created with the first of them.
        GObjectPtr<AtspiApplication>& application = applications_[bus];
        if (!application) {
            application.reset(
                static_cast<AtspiApplication*>(g_object_new(ATSPI_TYPE_APPLICATION, nullptr)));
            application->bus_name = g_strdup(bus.c_str());
        }
        object.reset(static_cast<AtspiAccessible*>(g_object_new(ATSPI_TYPE_ACCESSIBLE, nullptr)));
        // The object gets a reference of its own besides the one in applications_, so it does not
        // depend on the replay for its application.
        object->parent.app = static_cast<AtspiApplication*>(g_object_ref(application.get()));
        object->parent.path = g_strdup(name.substr(name.find(' ') + 1).c_str());
        if (const auto listing = listings_.find(name); listing != listings_.end()) {
            list(object.get(), listing->second);
        }
    }
    // This reference is the caller's. Without it, the caller's release would destroy the object
    // while objects_ still points to it.
    return static_cast<AtspiAccessible*>(g_object_ref(object.get()));
}

// Collects what the listings say from three places: the object asked ("listed"), an object in the
// reply, and the objects in a list.
void AtspiCallReplay::learnListings(const json& entry) {
    const auto learn = [this](const std::string& name, const json& listing) {
        json& known = listings_[name];
        // Merges field by field. If one entry gives a role and a later one a name, both are known;
        // if two give a name, the later one wins. A field that an entry leaves out keeps its
        // earlier value.
        for (const char* field : {"role", "name", "states"}) {
            if (listing.contains(field)) {
                known[field] = listing[field];
            }
        }
    };
    if (entry.contains("listed")) {
        learn(entry["object"], entry["listed"]);
    }
    const json& reply = entry["reply"];
    if (reply.is_object() && reply.contains("object") && reply["object"].is_string()) {
        learn(reply["object"], reply);
    }
    if (reply.is_array()) {
        for (const json& item : reply) {
            // Replies such as rectangles and ranges are arrays too, but of plain numbers, which
            // are passed over here.
            if (item.is_object() && item.contains("object")) {
                learn(item["object"], item);
            }
        }
    }
}

void AtspiCallReplay::list(AtspiAccessible* object, const json& listing) {
    // What the application's listing said, as libatspi keeps it: the whole capture long,
    // although on the desktop some of it arrived after the object's first reply.
    if (const auto role = listing.find("role"); role != listing.end()) {
        // Besides storing the value, its bit in cached_properties must be set, as that is how
        // libatspi tells a known role from one it still has to ask for. The same goes for the name
        // and the states below.
        object->role = static_cast<AtspiRole>(role->get<int>());
        object->cached_properties |= ATSPI_CACHE_ROLE;
    }
    if (const auto listed = listing.find("name"); listed != listing.end()) {
        g_free(object->name);
        object->name = g_strdup(listed->get_ref<const std::string&>().c_str());
        object->cached_properties |= ATSPI_CACHE_NAME;
    }
    if (const auto states = listing.find("states"); states != listing.end()) {
        // Unlike g_free above, g_object_unref does not accept null, hence the test.
        if (object->states != nullptr) {
            g_object_unref(object->states);
        }
        object->states = stateSetOf(states->get<std::uint64_t>());
        object->cached_properties |= ATSPI_CACHE_STATES;
    }
}

// Answers a request for an interface. Both a recorded "no" and an unrecorded request give null;
// the latter is also noted in unanswered_, as there is no error parameter to report it through.
template <typename View>
View* AtspiCallReplay::view(const char* call, AtspiAccessible* object) {
    const json* reply = answer(call, object, json::array(), nullptr);
    if (reply == nullptr || !reply->get<bool>()) {
        return nullptr;
    }
    // The view is the object itself, as in libatspi.
    return reinterpret_cast<View*>(g_object_ref(object));
}

// There is no object to ask here, so the index alone tells one request from another.
AtspiAccessible* AtspiCallReplay::get_desktop(gint index) {
    const json* reply = answer("get_desktop", nullptr, json::array({index}), nullptr);
    return reply != nullptr ? objectFrom(*reply) : nullptr;
}

gint AtspiCallReplay::accessible_get_child_count(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_child_count", object, json::array(), error);
    // An unrecorded request gives -1 with the error set, which keeps it apart from an object
    // without children. A recorded -1 comes back the same way, so the error is what tells them
    // apart.
    return reply != nullptr ? reply->get<gint>() : -1;
}

AtspiAccessible* AtspiCallReplay::accessible_get_child_at_index(AtspiAccessible* object, gint index,
                                                                GError** error) {
    const json* reply =
        answer("accessible_get_child_at_index", object, json::array({index}), error);
    return reply != nullptr ? objectFrom(*reply) : nullptr;
}

AtspiAccessible* AtspiCallReplay::accessible_get_parent(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_parent", object, json::array(), error);
    return reply != nullptr ? objectFrom(*reply) : nullptr;
}

guint AtspiCallReplay::accessible_get_process_id(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_process_id", object, json::array(), error);
    return reply != nullptr ? reply->get<guint>() : static_cast<guint>(-1);
}

gchar* AtspiCallReplay::accessible_get_toolkit_name(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_toolkit_name", object, json::array(), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

gchar* AtspiCallReplay::accessible_get_toolkit_version(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_toolkit_version", object, json::array(), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

GHashTable* AtspiCallReplay::accessible_get_attributes(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_attributes", object, json::array(), error);
    return reply != nullptr ? tableFrom(*reply) : nullptr;
}

gchar* AtspiCallReplay::accessible_get_name(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_name", object, json::array(), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

gchar* AtspiCallReplay::accessible_get_description(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_description", object, json::array(), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

AtspiRole AtspiCallReplay::accessible_get_role(AtspiAccessible* object, GError** error) {
    const json* reply = answer("accessible_get_role", object, json::array(), error);
    return reply != nullptr ? static_cast<AtspiRole>(reply->get<int>()) : ATSPI_ROLE_INVALID;
}

AtspiStateSet* AtspiCallReplay::accessible_get_state_set(AtspiAccessible* object) {
    const json* reply = answer("accessible_get_state_set", object, json::array(), nullptr);
    if (reply == nullptr || reply->is_null()) {
        return nullptr;
    }
    // A new set for each call, owned by the caller and independent of the one that list may have
    // put into the object.
    return stateSetOf(reply->get<std::uint64_t>());
}

const gchar* AtspiCallReplay::accessible_get_object_locale(AtspiAccessible* object,
                                                           GError** error) {
    const json* reply = answer("accessible_get_object_locale", object, json::array(), error);
    if (reply == nullptr || !reply->is_string()) {
        return nullptr;
    }
    // The caller gets a const string that it does not free, so the replay has to keep it. There is
    // one slot per object: the pointer holds until the locale of the same object is asked again.
    std::string& kept = locales_[AtspiCallJson::objectName(object)];
    kept = reply->get<std::string>();
    return kept.c_str();
}

AtspiComponent* AtspiCallReplay::accessible_get_component_iface(AtspiAccessible* object) {
    return view<AtspiComponent>("accessible_get_component_iface", object);
}

AtspiText* AtspiCallReplay::accessible_get_text_iface(AtspiAccessible* object) {
    return view<AtspiText>("accessible_get_text_iface", object);
}

AtspiValue* AtspiCallReplay::accessible_get_value_iface(AtspiAccessible* object) {
    return view<AtspiValue>("accessible_get_value_iface", object);
}

AtspiCollection* AtspiCallReplay::accessible_get_collection_iface(AtspiAccessible* object) {
    return view<AtspiCollection>("accessible_get_collection_iface", object);
}

AtspiAccessible* AtspiCallReplay::component_get_accessible_at_point(AtspiComponent* component,
                                                                    gint x, gint y,
                                                                    AtspiCoordType type,
                                                                    GError** error) {
    const json* reply =
        answer("component_get_accessible_at_point", component, json::array({x, y, type}), error);
    return reply != nullptr ? objectFrom(*reply) : nullptr;
}

AtspiRect* AtspiCallReplay::component_get_extents(AtspiComponent* component, AtspiCoordType type,
                                                  GError** error) {
    const json* reply = answer("component_get_extents", component, json::array({type}), error);
    return reply != nullptr ? rectFrom(*reply) : nullptr;
}

gint AtspiCallReplay::text_get_character_count(AtspiText* text, GError** error) {
    const json* reply = answer("text_get_character_count", text, json::array(), error);
    return reply != nullptr ? reply->get<gint>() : -1;
}

gchar* AtspiCallReplay::text_get_text(AtspiText* text, gint start, gint end, GError** error) {
    const json* reply = answer("text_get_text", text, json::array({start, end}), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

AtspiRect* AtspiCallReplay::text_get_range_extents(AtspiText* text, gint start, gint end,
                                                   AtspiCoordType type, GError** error) {
    const json* reply =
        answer("text_get_range_extents", text, json::array({start, end, type}), error);
    return reply != nullptr ? rectFrom(*reply) : nullptr;
}

AtspiRect* AtspiCallReplay::text_get_character_extents(AtspiText* text, gint offset,
                                                       AtspiCoordType type, GError** error) {
    const json* reply =
        answer("text_get_character_extents", text, json::array({offset, type}), error);
    return reply != nullptr ? rectFrom(*reply) : nullptr;
}

gint AtspiCallReplay::text_get_offset_at_point(AtspiText* text, gint x, gint y, AtspiCoordType type,
                                               GError** error) {
    const json* reply = answer("text_get_offset_at_point", text, json::array({x, y, type}), error);
    return reply != nullptr ? reply->get<gint>() : -1;
}

gint AtspiCallReplay::text_get_n_selections(AtspiText* text, GError** error) {
    const json* reply = answer("text_get_n_selections", text, json::array(), error);
    // An unrecorded request reads as "no selection" here and not as -1, so a caller that ignores
    // the error has nothing to loop over.
    return reply != nullptr ? reply->get<gint>() : 0;
}

AtspiRange* AtspiCallReplay::text_get_selection(AtspiText* text, gint index, GError** error) {
    const json* reply = answer("text_get_selection", text, json::array({index}), error);
    // Covers both an unrecorded request and a recorded null. An array is known to hold two
    // integers from the check on loading.
    if (reply == nullptr || !reply->is_array()) {
        return nullptr;
    }
    auto* range = g_new0(AtspiRange, 1);
    range->start_offset = (*reply)[0].get<gint>();
    range->end_offset = (*reply)[1].get<gint>();
    return range;
}

GHashTable* AtspiCallReplay::text_get_attribute_run(AtspiText* text, gint offset,
                                                    gboolean includeDefaults, gint* start,
                                                    gint* end, GError** error) {
    // A gboolean may be any nonzero integer, so it is reduced to true or false first. Otherwise 1
    // and 2 would make different keys for the same request.
    const json* reply = answer("text_get_attribute_run", text,
                               json::array({offset, includeDefaults != FALSE}), error);
    if (reply == nullptr) {
        return nullptr;
    }
    // Either pointer may be null if the caller does not want that end. When the request was not
    // recorded, both are left untouched, so their values count only after an answer.
    if (start != nullptr) {
        *start = (*reply)["start"].get<gint>();
    }
    if (end != nullptr) {
        *end = (*reply)["end"].get<gint>();
    }
    return tableFrom((*reply)["attributes"]);
}

gchar* AtspiCallReplay::text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                                      GError** error) {
    // A JSON string cannot be made from a null pointer, so a null name is replaced before it goes
    // into the key.
    const json* reply = answer("text_get_text_attribute_value", text,
                               json::array({offset, name != nullptr ? name : ""}), error);
    return reply != nullptr ? copied(*reply) : nullptr;
}

gint AtspiCallReplay::text_get_caret_offset(AtspiText* text, GError** error) {
    const json* reply = answer("text_get_caret_offset", text, json::array(), error);
    return reply != nullptr ? reply->get<gint>() : -1;
}

AtspiDocument* AtspiCallReplay::accessible_get_document_iface(AtspiAccessible* object) {
    return view<AtspiDocument>("accessible_get_document_iface", object);
}

gint AtspiCallReplay::document_get_current_page_number(AtspiDocument* document, GError** error) {
    const json* reply = answer("document_get_current_page_number", document, json::array(), error);
    return reply != nullptr ? reply->get<gint>() : -1;
}

gdouble AtspiCallReplay::value_get_current_value(AtspiValue* value, GError** error) {
    const json* reply = answer("value_get_current_value", value, json::array(), error);
    // 0 is also an ordinary value, so only the error tells an unrecorded request from a recorded
    // 0.
    return reply != nullptr ? reply->get<double>() : 0;
}

// The match rule is not part of the key. Requests on one collection that differ in nothing but
// their rule share one row of replies and are answered in recorded order, whichever rule comes
// first.
GArray* AtspiCallReplay::collection_get_matches(AtspiCollection* collection, AtspiMatchRule*,
                                                AtspiCollectionSortOrder order, gint count,
                                                gboolean traverse, GError** error) {
    const json* reply = answer("collection_get_matches", collection,
                               json::array({order, count, traverse != FALSE}), error);
    if (reply == nullptr || !reply->is_array()) {
        return nullptr;
    }
    // The array has no function to free its elements, so the caller must release the reference in
    // each one before it frees the array.
    GArray* matches = g_array_new(FALSE, FALSE, sizeof(AtspiAccessible*));
    for (const json& item : *reply) {
        AtspiAccessible* match = objectFrom(item);
        // The macro takes the address of its argument, which is why the object is held in a
        // variable first.
        g_array_append_val(matches, match);
    }
    return matches;
}

// Answers through text_get_character_extents, one offset at a time, so the fixture holds single
// requests and the time limit has no use. The result has one place per offset, in the order given.
std::vector<std::optional<AtspiRect>>
AtspiCallReplay::characterExtentsAtOnce(AtspiText* text, const std::vector<gint>& offsets,
                                        AtspiCoordType type, int) {
    std::vector<std::optional<AtspiRect>> rects;
    rects.reserve(offsets.size());
    for (const gint offset : offsets) {
        // Made anew for each offset, so that one failure does not empty the places after it.
        ErrorSlot error;
        const RectPtr rect(text_get_character_extents(text, offset, type, error.out()));
        // A rectangle recorded together with an error is dropped. A missing one leaves an empty
        // place instead of being skipped, which keeps the positions in step with the offsets.
        rects.push_back(rect && !error ? std::optional<AtspiRect>(*rect) : std::nullopt);
    }
    return rects;
}

// Sends each read to the method for the single call, so a batch uses up the same recorded replies
// as asking one by one would. Answers stand in the order of the reads, and a failed read leaves
// its field unfilled.
std::vector<BatchedAnswer> AtspiCallReplay::readAtOnce(const std::vector<BatchedRead>& reads, int) {
    std::vector<BatchedAnswer> answers;
    answers.reserve(reads.size());
    for (const BatchedRead& read : reads) {
        ErrorSlot error;
        BatchedAnswer answer;
        // Merely another type for the same instance, without a check that the object has text; the
        // kinds that do not read text leave it alone.
        auto* textInterface = reinterpret_cast<AtspiText*>(read.object);
        if (read.kind == BatchedRead::Kind::role) {
            const AtspiRole role = accessible_get_role(read.object, error.out());
            // The error decides, not the value: a role or a count of -1 that was recorded without
            // an error is passed on as an answer.
            if (!error) {
                answer.role = role;
            }
        } else if (read.kind == BatchedRead::Kind::childCount ||
                   read.kind == BatchedRead::Kind::selectionCount ||
                   read.kind == BatchedRead::Kind::caretOffset) {
            const gint number = read.kind == BatchedRead::Kind::childCount
                                    ? accessible_get_child_count(read.object, error.out())
                                : read.kind == BatchedRead::Kind::selectionCount
                                    ? text_get_n_selections(textInterface, error.out())
                                    : text_get_caret_offset(textInterface, error.out());
            if (!error) {
                answer.number = number;
            }
        } else if (read.kind == BatchedRead::Kind::text) {
            auto text = takeString(text_get_text(textInterface, read.start, read.end, error.out()));
            // The error can be tested here because the read above has already finished. Text that
            // came with an error is discarded.
            answer.text = error ? std::nullopt : std::move(text);
        } else {
            // Whatever kind was not named above ends here, and anything but extents is read as the
            // extents of a text range. A new kind therefore needs its own branch before this one.
            const RectPtr rect(
                read.kind == BatchedRead::Kind::extents
                    ? component_get_extents(reinterpret_cast<AtspiComponent*>(read.object),
                                            read.type, error.out())
                    : text_get_range_extents(textInterface, read.start, read.end, read.type,
                                             error.out()));
            if (rect && !error) {
                answer.rect = *rect;
            }
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

x11::LookupResult AtspiCallReplay::windowUnderPoint(int x, int y) {
    const json* reply = answer("windowUnderPoint", nullptr, json::array({x, y}), nullptr);
    x11::LookupResult result;
    // The lookup has no GError, so an unrecorded point is reported in the result's own error text,
    // with nothing filled in as found.
    if (reply == nullptr) {
        result.error = "no window recorded at this point";
        return result;
    }
    if (!(*reply)["found"].is_null()) {
        result.found = AtspiCallJson::windowFrom((*reply)["found"]);
    }
    // Copied in either case, since a recorded lookup may carry a message beside the window or
    // without one.
    result.error = (*reply)["error"].get<std::string>();
    return result;
}

std::optional<x11::WindowUnderPoint>
AtspiCallReplay::placement(const x11::WindowUnderPoint& window) {
    // The window's id is the whole key. Its position and size in `window` are ignored, so asking
    // with outdated ones still finds the recorded placement.
    const json* reply = answer("placement", nullptr, json::array({window.window}), nullptr);
    if (reply == nullptr || reply->is_null()) {
        return std::nullopt;
    }
    return AtspiCallJson::windowFrom(*reply);
}

std::optional<pid_t> AtspiCallReplay::clientProcess(int x, int y) {
    const json* reply = answer("clientProcess", nullptr, json::array({x, y}), nullptr);
    // A recorded "no process" and an unrecorded point look the same to the caller; the second is
    // noted in unanswered_.
    if (reply == nullptr || reply->is_null()) {
        return std::nullopt;
    }
    return reply->get<pid_t>();
}

} // namespace skerra::atspi
