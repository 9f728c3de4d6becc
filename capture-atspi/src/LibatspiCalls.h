// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"

namespace skerra::atspi {

// The seam as it is on a desktop: each call goes straight to libatspi, and the window lookups
// to the X server through `windows`.
class LibatspiCalls final : public AtspiCalls {
public:
    // Keeps only a reference to the lookup, which must therefore outlive this object.
    explicit LibatspiCalls(x11::X11WindowLookup& windows)
        : windows_(windows) {}

    // Constantly true, as the calls below go to the running desktop's libatspi.
    bool reachesDesktop() const override { return true; }

    // libatspi knows a single desktop, at index 0.
    AtspiAccessible* get_desktop(gint index) override;
    // As GLib requires, `error` is null or points to a null GError*; a slot that already holds an
    // error must be cleared before it is used again.
    gint accessible_get_child_count(AtspiAccessible* object, GError** error) override;
    // The caller owns a reference to the returned child and has to release it, as
    // DocumentViewerPages does by putting it in an AccessiblePtr at once.
    AtspiAccessible* accessible_get_child_at_index(AtspiAccessible* object, gint index,
                                                   GError** error) override;
    AtspiAccessible* accessible_get_parent(AtspiAccessible* object, GError** error) override;
    guint accessible_get_process_id(AtspiAccessible* object, GError** error) override;
    // The string is newly allocated and the caller frees it with g_free; the same goes for the
    // version, name and description.
    gchar* accessible_get_toolkit_name(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_toolkit_version(AtspiAccessible* object, GError** error) override;
    // The table belongs to the caller, who drops it with g_hash_table_unref.
    GHashTable* accessible_get_attributes(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_name(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_description(AtspiAccessible* object, GError** error) override;
    AtspiRole accessible_get_role(AtspiAccessible* object, GError** error) override;
    AtspiStateSet* accessible_get_state_set(AtspiAccessible* object) override;
    // The one string here returned as const: it stays with libatspi and must not be freed.
    const gchar* accessible_get_object_locale(AtspiAccessible* object, GError** error) override;
    // This and the other interface getters return a new reference even though it is the same
    // object, so each result needs its own release.
    AtspiComponent* accessible_get_component_iface(AtspiAccessible* object) override;
    AtspiText* accessible_get_text_iface(AtspiAccessible* object) override;
    AtspiValue* accessible_get_value_iface(AtspiAccessible* object) override;
    AtspiDocument* accessible_get_document_iface(AtspiAccessible* object) override;
    AtspiCollection* accessible_get_collection_iface(AtspiAccessible* object) override;
    AtspiAccessible* component_get_accessible_at_point(AtspiComponent* component, gint x, gint y,
                                                       AtspiCoordType type,
                                                       GError** error) override;
    AtspiRect* component_get_extents(AtspiComponent* component, AtspiCoordType type,
                                     GError** error) override;
    // Counts characters, so one outside the BMP counts once here but takes two units in a UTF-16
    // text; the two lengths must not be mixed.
    gint text_get_character_count(AtspiText* text, GError** error) override;
    gchar* text_get_text(AtspiText* text, gint start, gint end, GError** error) override;
    AtspiRect* text_get_range_extents(AtspiText* text, gint start, gint end, AtspiCoordType type,
                                      GError** error) override;
    AtspiRect* text_get_character_extents(AtspiText* text, gint offset, AtspiCoordType type,
                                          GError** error) override;
    gint text_get_offset_at_point(AtspiText* text, gint x, gint y, AtspiCoordType type,
                                  GError** error) override;
    gint text_get_n_selections(AtspiText* text, GError** error) override;
    // `index` runs from 0 to one less than text_get_n_selections answers, and a selection can
    // vanish between the two calls, so the error still has to be checked.
    AtspiRange* text_get_selection(AtspiText* text, gint index, GError** error) override;
    GHashTable* text_get_attribute_run(AtspiText* text, gint offset, gboolean includeDefaults,
                                       gint* start, gint* end, GError** error) override;
    // `name` is not const because libatspi declares it so; a literal needs a cast or a copy.
    gchar* text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                         GError** error) override;
    gint text_get_caret_offset(AtspiText* text, GError** error) override;
    gdouble value_get_current_value(AtspiValue* value, GError** error) override;
    gint document_get_current_page_number(AtspiDocument* document, GError** error) override;
    // The array and the references to the objects in it pass to the caller, so freeing the array
    // alone leaks the objects.
    GArray* collection_get_matches(AtspiCollection* collection, AtspiMatchRule* rule,
                                   AtspiCollectionSortOrder order, gint count, gboolean traverse,
                                   GError** error) override;
    // Reports failure through absent entries, having no error slot, so each entry has to be tested
    // before its box is used.
    std::vector<std::optional<AtspiRect>> characterExtentsAtOnce(AtspiText* text,
                                                                 const std::vector<gint>& offsets,
                                                                 AtspiCoordType type,
                                                                 int timeoutMilliseconds) override;
    std::vector<BatchedAnswer> readAtOnce(const std::vector<BatchedRead>& reads,
                                          int timeoutMilliseconds) override;
    x11::LookupResult windowUnderPoint(int x, int y) override;
    std::optional<x11::WindowUnderPoint> placement(const x11::WindowUnderPoint& window) override;
    // Absent when no process could be named for the point, which a caller must keep apart from a
    // real process id.
    std::optional<pid_t> clientProcess(int x, int y) override;

private:
    // Not owned: the destructor leaves the lookup alone, and other users may share it.
    x11::X11WindowLookup& windows_;
};

} // namespace skerra::atspi
