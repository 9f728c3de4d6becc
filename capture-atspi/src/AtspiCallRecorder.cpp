// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCallRecorder.h"

#include "AtspiCallJson.h"
#include "skerra/capture/atspi/AtspiHandles.h"

namespace skerra::atspi {

namespace {

using nlohmann::json;
namespace CallJson = AtspiCallJson;

// Passes libatspi and X11 calls on to inner_ and keeps a JSON entry of what was asked and what
// came back. A wrapped method calls inner_ first, turns the answer into JSON with the reply
// helpers here or those of AtspiCallJson, hands that to write and returns the answer itself, so
// ownership and errors reach the caller unchanged. Requests sent in batches are split into one
// entry per request. Entries gather in entries_ until takeEntries empties it, while listed_
// remembers which cached properties were last written for an object.
json stringReply(const gchar* value) {
    return value != nullptr ? json(value) : json();
}

// A missing rectangle becomes null, which keeps it apart from a real one of [0, 0, 0, 0]. The
// rectangle is only read, so the batched calls can pass the address of one held in an optional.
json rectReply(const AtspiRect* rect) {
    return rect != nullptr ? json::array({rect->x, rect->y, rect->width, rect->height}) : json();
}

// Null for no table and {} for an empty one, so a failed request does not look like an object
// without attributes. The table is only walked, not freed: it still belongs to whoever asked. The
// order of the hash table does not show, as nlohmann::json sorts the keys of an object.
json tableReply(GHashTable* table) {
    if (table == nullptr) {
        return {};
    }
    json out = json::object();
    GHashTableIter iter;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iter, table);
    while (g_hash_table_iter_next(&iter, &key, &value)) {
        // A JSON string cannot be built from a null pointer, so a key without a value is written
        // with an empty one.
        out[static_cast<const char*>(key)] =
            value != nullptr ? static_cast<const char*>(value) : "";
    }
    return out;
}

// A view is the same remote object under another type, so its name would add nothing: the reply is
// just true when the object offers the interface and false when it does not.
json interfaceReply(const void* view) {
    return view != nullptr;
}

} // namespace

// Swapping with a fresh array leaves entries_ empty and ready for the next call. listed_ is kept,
// so a later batch does not repeat properties written in an earlier one; entries taken in several
// batches have to be read together, in order, to know them.
json AtspiCallRecorder::takeEntries() {
    json taken = json::array();
    taken.swap(entries_);
    return taken;
}

// Runs after the inner call, so the cached properties it reads include those that very call
// brought in. `object` may be an interface view as well as an accessible: libatspi returns the
// accessible itself as its view, which is what makes the cast from void* valid. It is null for
// calls that concern no object, and the entry's "object" is then empty. No lock is taken here, so
// calls must come one at a time.
void AtspiCallRecorder::write(const char* call, const void* object, json args, json reply,
                              GError** error) {
    json entry{{"call", call},
               {"object", CallJson::objectName(static_cast<const AtspiAccessible*>(object))},
               {"args", std::move(args)},
               {"reply", std::move(reply)}};
    // libatspi reads an application's listing after its first objects arrive.
    json listed = CallJson::object(static_cast<const AtspiAccessible*>(object));
    // The "object" key is there for any object, so a size of 1 means nothing is cached yet and
    // there is nothing to list.
    if (listed.is_object() && listed.size() > 1) {
        const std::string name = listed["object"];
        listed.erase("object");
        // Written only when it differs from what was last written under this name. Two calls on an
        // object with just its role cached give one "listed"; once its name is cached too, the
        // next call writes role and name together. The first lookup creates a null, which differs
        // from any listing.
        if (listed_[name] != listed) {
            listed_[name] = listed;
            entry["listed"] = std::move(listed);
        }
    }
    // The error is read but not cleared, as the caller still has to see it. The key appears even
    // when the message is missing, so its presence alone tells a failure from an odd reply. A
    // caller that passes no slot leaves no trace of a failure.
    if (error != nullptr && *error != nullptr) {
        entry["error"] = (*error)->message != nullptr ? (*error)->message : "";
    }
    entries_.push_back(std::move(entry));
}

// libatspi offers no error slot here, so a failure can show only as a null reply.
AtspiAccessible* AtspiCallRecorder::get_desktop(gint index) {
    AtspiAccessible* desktop = inner_.get_desktop(index);
    write("get_desktop", nullptr, json::array({index}), CallJson::object(desktop), nullptr);
    return desktop;
}

gint AtspiCallRecorder::accessible_get_child_count(AtspiAccessible* object, GError** error) {
    const gint count = inner_.accessible_get_child_count(object, error);
    write("accessible_get_child_count", object, json::array(), count, error);
    return count;
}

AtspiAccessible* AtspiCallRecorder::accessible_get_child_at_index(AtspiAccessible* object,
                                                                  gint index, GError** error) {
    AtspiAccessible* child = inner_.accessible_get_child_at_index(object, index, error);
    // The reply holds what was cached for the child as it arrived. It does not count towards
    // listed_, so the first call made on the child writes its properties again.
    write("accessible_get_child_at_index", object, json::array({index}), CallJson::object(child),
          error);
    return child;
}

AtspiAccessible* AtspiCallRecorder::accessible_get_parent(AtspiAccessible* object, GError** error) {
    AtspiAccessible* parent = inner_.accessible_get_parent(object, error);
    write("accessible_get_parent", object, json::array(), CallJson::object(parent), error);
    return parent;
}

guint AtspiCallRecorder::accessible_get_process_id(AtspiAccessible* object, GError** error) {
    const guint process = inner_.accessible_get_process_id(object, error);
    write("accessible_get_process_id", object, json::array(), process, error);
    return process;
}

gchar* AtspiCallRecorder::accessible_get_toolkit_name(AtspiAccessible* object, GError** error) {
    gchar* name = inner_.accessible_get_toolkit_name(object, error);
    write("accessible_get_toolkit_name", object, json::array(), stringReply(name), error);
    return name;
}

gchar* AtspiCallRecorder::accessible_get_toolkit_version(AtspiAccessible* object, GError** error) {
    gchar* version = inner_.accessible_get_toolkit_version(object, error);
    write("accessible_get_toolkit_version", object, json::array(), stringReply(version), error);
    return version;
}

GHashTable* AtspiCallRecorder::accessible_get_attributes(AtspiAccessible* object, GError** error) {
    GHashTable* attributes = inner_.accessible_get_attributes(object, error);
    write("accessible_get_attributes", object, json::array(), tableReply(attributes), error);
    return attributes;
}

gchar* AtspiCallRecorder::accessible_get_name(AtspiAccessible* object, GError** error) {
    gchar* name = inner_.accessible_get_name(object, error);
    write("accessible_get_name", object, json::array(), stringReply(name), error);
    return name;
}

gchar* AtspiCallRecorder::accessible_get_description(AtspiAccessible* object, GError** error) {
    gchar* description = inner_.accessible_get_description(object, error);
    write("accessible_get_description", object, json::array(), stringReply(description), error);
    return description;
}

AtspiRole AtspiCallRecorder::accessible_get_role(AtspiAccessible* object, GError** error) {
    const AtspiRole role = inner_.accessible_get_role(object, error);
    write("accessible_get_role", object, json::array(), static_cast<int>(role), error);
    return role;
}

// There is no error slot for this call: a missing set shows only as a null reply.
AtspiStateSet* AtspiCallRecorder::accessible_get_state_set(AtspiAccessible* object) {
    AtspiStateSet* set = inner_.accessible_get_state_set(object);
    // The bits as they arrived: asking the set again could send a request of its own.
    write("accessible_get_state_set", object, json::array(),
          set != nullptr ? json(static_cast<std::uint64_t>(set->states)) : json(), nullptr);
    return set;
}

const gchar* AtspiCallRecorder::accessible_get_object_locale(AtspiAccessible* object,
                                                             GError** error) {
    const gchar* locale = inner_.accessible_get_object_locale(object, error);
    write("accessible_get_object_locale", object, json::array(), stringReply(locale), error);
    return locale;
}

// A null view means the interface is not offered, and comes without an error. A view carries a
// reference of its own, which passes to the caller untouched; the recorder takes none, here and in
// the other interface getters.
AtspiComponent* AtspiCallRecorder::accessible_get_component_iface(AtspiAccessible* object) {
    AtspiComponent* view = inner_.accessible_get_component_iface(object);
    write("accessible_get_component_iface", object, json::array(), interfaceReply(view), nullptr);
    return view;
}

AtspiText* AtspiCallRecorder::accessible_get_text_iface(AtspiAccessible* object) {
    AtspiText* view = inner_.accessible_get_text_iface(object);
    write("accessible_get_text_iface", object, json::array(), interfaceReply(view), nullptr);
    return view;
}

AtspiValue* AtspiCallRecorder::accessible_get_value_iface(AtspiAccessible* object) {
    AtspiValue* view = inner_.accessible_get_value_iface(object);
    write("accessible_get_value_iface", object, json::array(), interfaceReply(view), nullptr);
    return view;
}

AtspiCollection* AtspiCallRecorder::accessible_get_collection_iface(AtspiAccessible* object) {
    AtspiCollection* view = inner_.accessible_get_collection_iface(object);
    write("accessible_get_collection_iface", object, json::array(), interfaceReply(view), nullptr);
    return view;
}

AtspiAccessible* AtspiCallRecorder::component_get_accessible_at_point(AtspiComponent* component,
                                                                      gint x, gint y,
                                                                      AtspiCoordType type,
                                                                      GError** error) {
    AtspiAccessible* hit = inner_.component_get_accessible_at_point(component, x, y, type, error);
    // The component goes in as the object asked, so the entry names the same remote object as
    // calls on its accessible. The coordinate type is written as its enum number.
    write("component_get_accessible_at_point", component, json::array({x, y, type}),
          CallJson::object(hit), error);
    return hit;
}

AtspiRect* AtspiCallRecorder::component_get_extents(AtspiComponent* component, AtspiCoordType type,
                                                    GError** error) {
    AtspiRect* rect = inner_.component_get_extents(component, type, error);
    write("component_get_extents", component, json::array({type}), rectReply(rect), error);
    return rect;
}

gint AtspiCallRecorder::text_get_character_count(AtspiText* text, GError** error) {
    const gint count = inner_.text_get_character_count(text, error);
    write("text_get_character_count", text, json::array(), count, error);
    return count;
}

gchar* AtspiCallRecorder::text_get_text(AtspiText* text, gint start, gint end, GError** error) {
    gchar* value = inner_.text_get_text(text, start, end, error);
    write("text_get_text", text, json::array({start, end}), stringReply(value), error);
    return value;
}

AtspiRect* AtspiCallRecorder::text_get_range_extents(AtspiText* text, gint start, gint end,
                                                     AtspiCoordType type, GError** error) {
    AtspiRect* rect = inner_.text_get_range_extents(text, start, end, type, error);
    write("text_get_range_extents", text, json::array({start, end, type}), rectReply(rect), error);
    return rect;
}

AtspiRect* AtspiCallRecorder::text_get_character_extents(AtspiText* text, gint offset,
                                                         AtspiCoordType type, GError** error) {
    AtspiRect* rect = inner_.text_get_character_extents(text, offset, type, error);
    write("text_get_character_extents", text, json::array({offset, type}), rectReply(rect), error);
    return rect;
}

gint AtspiCallRecorder::text_get_offset_at_point(AtspiText* text, gint x, gint y,
                                                 AtspiCoordType type, GError** error) {
    const gint offset = inner_.text_get_offset_at_point(text, x, y, type, error);
    write("text_get_offset_at_point", text, json::array({x, y, type}), offset, error);
    return offset;
}

gint AtspiCallRecorder::text_get_n_selections(AtspiText* text, GError** error) {
    const gint count = inner_.text_get_n_selections(text, error);
    write("text_get_n_selections", text, json::array(), count, error);
    return count;
}

AtspiRange* AtspiCallRecorder::text_get_selection(AtspiText* text, gint index, GError** error) {
    AtspiRange* range = inner_.text_get_selection(text, index, error);
    // The two offsets are copied out as [start, end]; the range itself stays the caller's to free.
    write("text_get_selection", text, json::array({index}),
          range != nullptr ? json::array({range->start_offset, range->end_offset}) : json(), error);
    return range;
}

// The answer comes in three parts, the table and the two offsets written through `start` and
// `end`, so the reply is an object rather than a plain value.
GHashTable* AtspiCallRecorder::text_get_attribute_run(AtspiText* text, gint offset,
                                                      gboolean includeDefaults, gint* start,
                                                      gint* end, GError** error) {
    GHashTable* run =
        inner_.text_get_attribute_run(text, offset, includeDefaults, start, end, error);
    // `start` and `end` are read only now, after the inner call has filled them in. A caller that
    // passed null for either gets 0 in the entry.
    write("text_get_attribute_run", text, json::array({offset, includeDefaults != FALSE}),
          json{{"attributes", tableReply(run)},
               {"start", start != nullptr ? *start : 0},
               {"end", end != nullptr ? *end : 0}},
          error);
    return run;
}

gchar* AtspiCallRecorder::text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                                        GError** error) {
    gchar* value = inner_.text_get_text_attribute_value(text, offset, name, error);
    // A null name is written as an empty string, so the second argument is a string in every
    // entry.
    write("text_get_text_attribute_value", text, json::array({offset, name != nullptr ? name : ""}),
          stringReply(value), error);
    return value;
}

gint AtspiCallRecorder::text_get_caret_offset(AtspiText* text, GError** error) {
    const gint offset = inner_.text_get_caret_offset(text, error);
    write("text_get_caret_offset", text, json::array(), offset, error);
    return offset;
}

AtspiDocument* AtspiCallRecorder::accessible_get_document_iface(AtspiAccessible* object) {
    AtspiDocument* view = inner_.accessible_get_document_iface(object);
    write("accessible_get_document_iface", object, json::array(), interfaceReply(view), nullptr);
    return view;
}

gint AtspiCallRecorder::document_get_current_page_number(AtspiDocument* document, GError** error) {
    const gint number = inner_.document_get_current_page_number(document, error);
    write("document_get_current_page_number", document, json::array(), number, error);
    return number;
}

gdouble AtspiCallRecorder::value_get_current_value(AtspiValue* value, GError** error) {
    const gdouble current = inner_.value_get_current_value(value, error);
    write("value_get_current_value", value, json::array(), current, error);
    return current;
}

// The match rule is passed on but not written: the entry's arguments are just the order, the count
// and whether to traverse. Calls that differ only in their rule therefore have equal arguments.
GArray* AtspiCallRecorder::collection_get_matches(AtspiCollection* collection, AtspiMatchRule* rule,
                                                  AtspiCollectionSortOrder order, gint count,
                                                  gboolean traverse, GError** error) {
    GArray* matches =
        inner_.collection_get_matches(collection, rule, order, count, traverse, error);
    // Stays null when no array came back, while a search that found nothing gives an empty list.
    // The matches are read in place, and the array with its references goes on to the caller.
    json reply;
    if (matches != nullptr) {
        reply = json::array();
        for (guint i = 0; i < matches->len; ++i) {
            reply.push_back(CallJson::object(g_array_index(matches, AtspiAccessible*, i)));
        }
    }
    write("collection_get_matches", collection, json::array({order, count, traverse != FALSE}),
          std::move(reply), error);
    return matches;
}

// Offsets {4, 5} with only the first answered give two text_get_character_extents entries: offset
// 4 with its rectangle, offset 5 with a null reply and an error. The timeout is not recorded.
std::vector<std::optional<AtspiRect>>
AtspiCallRecorder::characterExtentsAtOnce(AtspiText* text, const std::vector<gint>& offsets,
                                          AtspiCoordType type, int timeoutMilliseconds) {
    std::vector<std::optional<AtspiRect>> rects =
        inner_.characterExtentsAtOnce(text, offsets, type, timeoutMilliseconds);
    // One request each, as asked one at a time: a replay answers them either way.
    for (std::size_t i = 0; i < offsets.size() && i < rects.size(); ++i) {
        // A new slot for each request: GLib wants the slot empty when an error is set, and one
        // left from an earlier offset would mark later answers as failed.
        ErrorSlot failed;
        GError** error = failed.out();
        if (!rects[i]) {
            // A batch reports a missing answer as an empty optional, without a GError, so one is
            // made up for write. Only its message reaches the entry; the domain and code do not.
            g_set_error_literal(error, g_quark_from_static_string("skerra-atspi"), 0,
                                "no answer to a request sent with others");
        }
        write("text_get_character_extents", text, json::array({offsets[i], type}),
              rects[i] ? rectReply(&*rects[i]) : json(), error);
    }
    return rects;
}

// Answers are matched to reads by position, and reads beyond the end of the answers get no entry.
// A text read of 0 to 5 answered with "Hello" is written as text_get_text with arguments [0, 5]
// and that reply, just as text_get_text would write it.
std::vector<BatchedAnswer> AtspiCallRecorder::readAtOnce(const std::vector<BatchedRead>& reads,
                                                         int timeoutMilliseconds) {
    std::vector<BatchedAnswer> answers = inner_.readAtOnce(reads, timeoutMilliseconds);
    // One request each, as asked one at a time: a replay answers them either way.
    for (std::size_t i = 0; i < reads.size() && i < answers.size(); ++i) {
        const BatchedRead& read = reads[i];
        const BatchedAnswer& answer = answers[i];
        ErrorSlot failed;
        GError** error = failed.out();
        if (!answer.answered()) {
            g_set_error_literal(error, g_quark_from_static_string("skerra-atspi"), 0,
                                "no answer to a request sent with others");
        }
        // The call names and argument order must stay equal to those of the single-call methods
        // above, or the two ways of asking would be recorded differently. There is no default, so
        // a kind added to BatchedRead needs its own case here, else its reads leave no entry.
        switch (read.kind) {
        case BatchedRead::Kind::extents:
            write("component_get_extents", read.object, json::array({read.type}),
                  answer.rect ? rectReply(&*answer.rect) : json(), error);
            break;
        case BatchedRead::Kind::rangeExtents:
            write("text_get_range_extents", read.object,
                  json::array({read.start, read.end, read.type}),
                  answer.rect ? rectReply(&*answer.rect) : json(), error);
            break;
        case BatchedRead::Kind::text:
            write("text_get_text", read.object, json::array({read.start, read.end}),
                  answer.text ? json(*answer.text) : json(), error);
            break;
        // A role has no null form, so an unanswered one is written as the invalid role; the error
        // beside it is what marks it as unanswered.
        case BatchedRead::Kind::role:
            write("accessible_get_role", read.object, json::array(),
                  static_cast<int>(answer.role.value_or(ATSPI_ROLE_INVALID)), error);
            break;
        // Here -1 stands in for a missing number, since 0 is a real count for an object without
        // children.
        case BatchedRead::Kind::childCount:
            write("accessible_get_child_count", read.object, json::array(),
                  answer.number.value_or(-1), error);
            break;
        // A missing number is written as 0, which is also what a text without selections gives;
        // only the error tells the two apart.
        case BatchedRead::Kind::selectionCount:
            write("text_get_n_selections", read.object, json::array(), answer.number.value_or(0),
                  error);
            break;
        // Caret offset 0 is the start of the text, so a missing number is written as -1.
        case BatchedRead::Kind::caretOffset:
            write("text_get_caret_offset", read.object, json::array(), answer.number.value_or(-1),
                  error);
            break;
        }
    }
    return answers;
}

x11::LookupResult AtspiCallRecorder::windowUnderPoint(int x, int y) {
    x11::LookupResult result = inner_.windowUnderPoint(x, y);
    // The window and the error are both kept, whichever is set, so a lookup that found nothing
    // still shows what it reported. X11 lookups concern no accessible and have no GError, hence
    // the two null pointers.
    write("windowUnderPoint", nullptr, json::array({x, y}),
          json{{"found", result.found ? CallJson::window(*result.found) : json()},
               {"error", result.error}},
          nullptr);
    return result;
}

std::optional<x11::WindowUnderPoint>
AtspiCallRecorder::placement(const x11::WindowUnderPoint& window) {
    auto placed = inner_.placement(window);
    // Only the window's id is written as the argument; the position and size the caller already
    // held are left out. The reply has the placement that came back, or null when there was none.
    write("placement", nullptr, json::array({window.window}),
          placed ? CallJson::window(*placed) : json(), nullptr);
    return placed;
}

std::optional<pid_t> AtspiCallRecorder::clientProcess(int x, int y) {
    const auto process = inner_.clientProcess(x, y);
    // Null rather than 0 when the server names no process, so the entry keeps the difference the
    // optional makes.
    write("clientProcess", nullptr, json::array({x, y}), process ? json(*process) : json(),
          nullptr);
    return process;
}

} // namespace skerra::atspi
