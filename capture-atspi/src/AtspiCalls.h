// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/X11WindowLookup.h"

#include <atspi/atspi.h>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace skerra::atspi {

// One request of those readAtOnce sends together: the object's box in coordinates `type` (as
// component_get_extents answers it), the box of the toolkit range [start, end) of its text
// (text_get_range_extents), its text from `start` to `end` (text_get_text; -1 for its end),
// its role (accessible_get_role), the count of its children (accessible_get_child_count), of
// its text's selections (text_get_n_selections) or its text's caret offset
// (text_get_caret_offset).
struct BatchedRead {
    enum class Kind { extents, rangeExtents, text, role, childCount, selectionCount, caretOffset };
    Kind kind = Kind::extents;
    AtspiAccessible* object = nullptr;
    AtspiCoordType type = ATSPI_COORD_TYPE_SCREEN;
    gint start = 0;
    gint end = -1;
};

// The answer to a BatchedRead: its box, its text, its role or its number (a count or an
// offset), all absent where the request failed or went unanswered.
struct BatchedAnswer {
    std::optional<AtspiRect> rect;
    std::optional<std::string> text;
    std::optional<AtspiRole> role;
    std::optional<gint> number;

    bool answered() const { return rect || text || role || number; }
};

// Every request the backend sends to the desktop, as libatspi and the X server answer it: the
// lowest seam of the backend. Each function is the libatspi function of the same name (without
// its "atspi_" prefix), with the same arguments, ownership and errors, so that the logic above
// reads as plain libatspi. The backend goes through this seam so that one capture's requests
// and replies can be recorded into a fixture and answered from one later, without a desktop.
//
// The interface views (AtspiText, AtspiComponent, ...) are the accessible object itself, as in
// libatspi: an implementation may take them for the object they view.
class AtspiCalls {
public:
    virtual ~AtspiCalls() = default;

    // Whether the answers come from the desktop: libatspi must be started and stopped, and the
    // accessibility bus and its switch exist. False for answers read from a fixture.
    virtual bool reachesDesktop() const = 0;

    virtual AtspiAccessible* get_desktop(gint index) = 0;
    virtual gint accessible_get_child_count(AtspiAccessible* object, GError** error) = 0;
    virtual AtspiAccessible* accessible_get_child_at_index(AtspiAccessible* object, gint index,
                                                           GError** error) = 0;
    virtual AtspiAccessible* accessible_get_parent(AtspiAccessible* object, GError** error) = 0;
    virtual guint accessible_get_process_id(AtspiAccessible* object, GError** error) = 0;
    virtual gchar* accessible_get_toolkit_name(AtspiAccessible* object, GError** error) = 0;
    virtual gchar* accessible_get_toolkit_version(AtspiAccessible* object, GError** error) = 0;
    virtual GHashTable* accessible_get_attributes(AtspiAccessible* object, GError** error) = 0;
    virtual gchar* accessible_get_name(AtspiAccessible* object, GError** error) = 0;
    virtual gchar* accessible_get_description(AtspiAccessible* object, GError** error) = 0;
    virtual AtspiRole accessible_get_role(AtspiAccessible* object, GError** error) = 0;
    virtual AtspiStateSet* accessible_get_state_set(AtspiAccessible* object) = 0;
    // Owned by the object, as in libatspi.
    virtual const gchar* accessible_get_object_locale(AtspiAccessible* object, GError** error) = 0;
    virtual AtspiComponent* accessible_get_component_iface(AtspiAccessible* object) = 0;
    virtual AtspiText* accessible_get_text_iface(AtspiAccessible* object) = 0;
    virtual AtspiValue* accessible_get_value_iface(AtspiAccessible* object) = 0;
    virtual AtspiCollection* accessible_get_collection_iface(AtspiAccessible* object) = 0;
    virtual AtspiDocument* accessible_get_document_iface(AtspiAccessible* object) = 0;

    virtual AtspiAccessible* component_get_accessible_at_point(AtspiComponent* component, gint x,
                                                               gint y, AtspiCoordType type,
                                                               GError** error) = 0;
    virtual AtspiRect* component_get_extents(AtspiComponent* component, AtspiCoordType type,
                                             GError** error) = 0;

    virtual gint text_get_character_count(AtspiText* text, GError** error) = 0;
    virtual gchar* text_get_text(AtspiText* text, gint start, gint end, GError** error) = 0;
    virtual AtspiRect* text_get_range_extents(AtspiText* text, gint start, gint end,
                                              AtspiCoordType type, GError** error) = 0;
    virtual AtspiRect* text_get_character_extents(AtspiText* text, gint offset, AtspiCoordType type,
                                                  GError** error) = 0;
    virtual gint text_get_offset_at_point(AtspiText* text, gint x, gint y, AtspiCoordType type,
                                          GError** error) = 0;
    virtual gint text_get_n_selections(AtspiText* text, GError** error) = 0;
    virtual AtspiRange* text_get_selection(AtspiText* text, gint index, GError** error) = 0;
    virtual GHashTable* text_get_attribute_run(AtspiText* text, gint offset,
                                               gboolean includeDefaults, gint* start, gint* end,
                                               GError** error) = 0;
    virtual gchar* text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                                 GError** error) = 0;
    virtual gint text_get_caret_offset(AtspiText* text, GError** error) = 0;
    virtual gdouble value_get_current_value(AtspiValue* value, GError** error) = 0;
    virtual gint document_get_current_page_number(AtspiDocument* document, GError** error) = 0;
    virtual GArray* collection_get_matches(AtspiCollection* collection, AtspiMatchRule* rule,
                                           AtspiCollectionSortOrder order, gint count,
                                           gboolean traverse, GError** error) = 0;

    // The boxes text_get_character_extents answers at each of `offsets` in coordinates
    // `type`, asked all at once: every request is sent before the first answer is awaited, so
    // the application answers them one after another without a round trip between them. Each
    // is written and answered as a text_get_character_extents request of its own. An entry is
    // absent where its request failed or went unanswered for `timeoutMilliseconds`.
    virtual std::vector<std::optional<AtspiRect>>
    characterExtentsAtOnce(AtspiText* text, const std::vector<gint>& offsets, AtspiCoordType type,
                           int timeoutMilliseconds) = 0;

    // The answers to `reads`, asked all at once as characterExtentsAtOnce asks its boxes: each
    // on its object's own connection, written and answered as the libatspi request it stands
    // for, one answer for each read in order.
    virtual std::vector<BatchedAnswer> readAtOnce(const std::vector<BatchedRead>& reads,
                                                  int timeoutMilliseconds) = 0;

    // The X11 window under a point, as x11::X11WindowLookup answers.
    virtual x11::LookupResult windowUnderPoint(int x, int y) = 0;
    virtual std::optional<x11::WindowUnderPoint> placement(const x11::WindowUnderPoint& window) = 0;
    virtual std::optional<pid_t> clientProcess(int x, int y) = 0;
};

} // namespace skerra::atspi
