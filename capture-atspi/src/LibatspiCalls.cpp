// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibatspiCalls.h"

#include "PipelinedExtents.h"

namespace skerra::atspi {

// Passes each accessibility request on to the libatspi function of the same name, with arguments,
// result and error slot unchanged, so libatspi's own rules on ownership, offsets and failure hold
// for the callers. Two batch methods go to the pipelined readers instead, which take many requests
// and a timeout in one call, and three window lookups go to the X11 lookup held in windows_.
// Nothing is cached or retried here: calling a method twice asks twice, and remembering answers is
// left to callers such as DocumentViewerPages.
AtspiAccessible* LibatspiCalls::get_desktop(gint index) {
    return atspi_get_desktop(index);
}

// A failure can show in the error slot or as a negative count; DocumentViewerPages::count checks
// for both before using the number as a size.
gint LibatspiCalls::accessible_get_child_count(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_child_count(object, error);
}

// Fetches one child without listing its siblings, which is how DocumentViewerPages::page gets a
// single page of a long document.
AtspiAccessible* LibatspiCalls::accessible_get_child_at_index(AtspiAccessible* object, gint index,
                                                              GError** error) {
    return atspi_accessible_get_child_at_index(object, index, error);
}

AtspiAccessible* LibatspiCalls::accessible_get_parent(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_parent(object, error);
}

guint LibatspiCalls::accessible_get_process_id(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_process_id(object, error);
}

gchar* LibatspiCalls::accessible_get_toolkit_name(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_toolkit_name(object, error);
}

gchar* LibatspiCalls::accessible_get_toolkit_version(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_toolkit_version(object, error);
}

GHashTable* LibatspiCalls::accessible_get_attributes(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_attributes(object, error);
}

// The name comes as UTF-8, while the texts compared and indexed in the capture are UTF-16, so it
// has to be converted before the two are mixed.
gchar* LibatspiCalls::accessible_get_name(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_name(object, error);
}

gchar* LibatspiCalls::accessible_get_description(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_description(object, error);
}

AtspiRole LibatspiCalls::accessible_get_role(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_role(object, error);
}

// libatspi gives this call no error slot, so a caller cannot learn from a GError that the states
// could not be read.
AtspiStateSet* LibatspiCalls::accessible_get_state_set(AtspiAccessible* object) {
    return atspi_accessible_get_state_set(object);
}

const gchar* LibatspiCalls::accessible_get_object_locale(AtspiAccessible* object, GError** error) {
    return atspi_accessible_get_object_locale(object, error);
}

AtspiComponent* LibatspiCalls::accessible_get_component_iface(AtspiAccessible* object) {
    return atspi_accessible_get_component_iface(object);
}

// The result is the same object seen through its text interface, or null when the object does not
// offer one; callers test for null before making text calls.
AtspiText* LibatspiCalls::accessible_get_text_iface(AtspiAccessible* object) {
    return atspi_accessible_get_text_iface(object);
}

AtspiValue* LibatspiCalls::accessible_get_value_iface(AtspiAccessible* object) {
    return atspi_accessible_get_value_iface(object);
}

AtspiCollection* LibatspiCalls::accessible_get_collection_iface(AtspiAccessible* object) {
    return atspi_accessible_get_collection_iface(object);
}

AtspiAccessible* LibatspiCalls::component_get_accessible_at_point(AtspiComponent* component, gint x,
                                                                  gint y, AtspiCoordType type,
                                                                  GError** error) {
    // `type` says whether x and y count from the screen's corner or the window's; a point given in
    // the wrong system finds another object or none.
    return atspi_component_get_accessible_at_point(component, x, y, type, error);
}

AtspiRect* LibatspiCalls::component_get_extents(AtspiComponent* component, AtspiCoordType type,
                                                GError** error) {
    return atspi_component_get_extents(component, type, error);
}

gint LibatspiCalls::text_get_character_count(AtspiText* text, GError** error) {
    return atspi_text_get_character_count(text, error);
}

gchar* LibatspiCalls::text_get_text(AtspiText* text, gint start, gint end, GError** error) {
    // Offsets count characters, not bytes, and `end` is exclusive: 0 to 5 gives five characters.
    // An end of -1 reads to the end of the text.
    return atspi_text_get_text(text, start, end, error);
}

AtspiRect* LibatspiCalls::text_get_range_extents(AtspiText* text, gint start, gint end,
                                                 AtspiCoordType type, GError** error) {
    return atspi_text_get_range_extents(text, start, end, type, error);
}

AtspiRect* LibatspiCalls::text_get_character_extents(AtspiText* text, gint offset,
                                                     AtspiCoordType type, GError** error) {
    // An answer without an error can still be an empty or flat box, so flatBoxPlacement looks at
    // the error, the pointer and the box's size separately.
    return atspi_text_get_character_extents(text, offset, type, error);
}

gint LibatspiCalls::text_get_offset_at_point(AtspiText* text, gint x, gint y, AtspiCoordType type,
                                             GError** error) {
    // A negative offset means that no character was found at the point, so it must not be used as
    // an index.
    return atspi_text_get_offset_at_point(text, x, y, type, error);
}

gint LibatspiCalls::text_get_n_selections(AtspiText* text, GError** error) {
    return atspi_text_get_n_selections(text, error);
}

AtspiRange* LibatspiCalls::text_get_selection(AtspiText* text, gint index, GError** error) {
    return atspi_text_get_selection(text, index, error);
}

GHashTable* LibatspiCalls::text_get_attribute_run(AtspiText* text, gint offset,
                                                  gboolean includeDefaults, gint* start, gint* end,
                                                  GError** error) {
    // `start` and `end` are outputs that receive the bounds of the run around `offset`.
    // layoutHyphens needs only these bounds and sets both to 0 before the call.
    return atspi_text_get_attribute_run(text, offset, includeDefaults, start, end, error);
}

gchar* LibatspiCalls::text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                                    GError** error) {
    return atspi_text_get_text_attribute_value(text, offset, name, error);
}

gint LibatspiCalls::text_get_caret_offset(AtspiText* text, GError** error) {
    return atspi_text_get_caret_offset(text, error);
}

gdouble LibatspiCalls::value_get_current_value(AtspiValue* value, GError** error) {
    // Zero is a value a control can really have, so only the error slot tells a failed read from a
    // true 0.
    return atspi_value_get_current_value(value, error);
}

AtspiDocument* LibatspiCalls::accessible_get_document_iface(AtspiAccessible* object) {
    return atspi_accessible_get_document_iface(object);
}

gint LibatspiCalls::document_get_current_page_number(AtspiDocument* document, GError** error) {
    // Pages are numbered from 1 here; DocumentViewerPages::current takes one off to get an index.
    return atspi_document_get_current_page_number(document, error);
}

GArray* LibatspiCalls::collection_get_matches(AtspiCollection* collection, AtspiMatchRule* rule,
                                              AtspiCollectionSortOrder order, gint count,
                                              gboolean traverse, GError** error) {
    // `count` limits how many matches are returned, with 0 for no limit, and `order` decides which
    // come first and so which ones a limit keeps.
    return atspi_collection_get_matches(collection, rule, order, count, traverse, error);
}

std::vector<std::optional<AtspiRect>>
LibatspiCalls::characterExtentsAtOnce(AtspiText* text, const std::vector<gint>& offsets,
                                      AtspiCoordType type, int timeoutMilliseconds) {
    // The text view is the accessible object itself, as in libatspi.
    return pipelinedCharacterExtents(reinterpret_cast<AtspiAccessible*>(text), offsets, type,
                                     timeoutMilliseconds);
}

std::vector<BatchedAnswer> LibatspiCalls::readAtOnce(const std::vector<BatchedRead>& reads,
                                                     int timeoutMilliseconds) {
    // The timeout is in milliseconds and is handed over once for the whole list of reads, not once
    // per read.
    return pipelinedReads(reads, timeoutMilliseconds);
}

x11::LookupResult LibatspiCalls::windowUnderPoint(int x, int y) {
    // Answered through the X11 lookup and not by the accessibility bus, so it does not depend on
    // what an application says about its own windows.
    return windows_.windowUnderPoint(x, y);
}

std::optional<x11::WindowUnderPoint> LibatspiCalls::placement(const x11::WindowUnderPoint& window) {
    return windows_.placement(window);
}

std::optional<pid_t> LibatspiCalls::clientProcess(int x, int y) {
    return windows_.clientProcess(x, y);
}

} // namespace skerra::atspi
