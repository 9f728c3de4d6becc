// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace skerra::atspi {

// Passes every call on to `inner` and writes down each request and its reply, in order, as the
// entries of a fixture that AtspiCallReplay answers from. Objects are written as their bus name
// and path, with what their application's listing said of them (which spares requests) when
// they arrive in a reply and whenever the listing of an object asked has grown ("listed").
// Only present while a capture is recorded: when nothing records, the calls go to `inner`
// directly.
class AtspiCallRecorder final : public AtspiCalls {
public:
    explicit AtspiCallRecorder(AtspiCalls& inner)
        : inner_(inner) {}

    bool reachesDesktop() const override { return inner_.reachesDesktop(); }
    // The entries written so far, which are forgotten.
    nlohmann::json takeEntries();

    AtspiAccessible* get_desktop(gint index) override;
    gint accessible_get_child_count(AtspiAccessible* object, GError** error) override;
    AtspiAccessible* accessible_get_child_at_index(AtspiAccessible* object, gint index,
                                                   GError** error) override;
    AtspiAccessible* accessible_get_parent(AtspiAccessible* object, GError** error) override;
    guint accessible_get_process_id(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_toolkit_name(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_toolkit_version(AtspiAccessible* object, GError** error) override;
    GHashTable* accessible_get_attributes(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_name(AtspiAccessible* object, GError** error) override;
    gchar* accessible_get_description(AtspiAccessible* object, GError** error) override;
    AtspiRole accessible_get_role(AtspiAccessible* object, GError** error) override;
    AtspiStateSet* accessible_get_state_set(AtspiAccessible* object) override;
    const gchar* accessible_get_object_locale(AtspiAccessible* object, GError** error) override;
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
    gint text_get_character_count(AtspiText* text, GError** error) override;
    gchar* text_get_text(AtspiText* text, gint start, gint end, GError** error) override;
    AtspiRect* text_get_range_extents(AtspiText* text, gint start, gint end, AtspiCoordType type,
                                      GError** error) override;
    AtspiRect* text_get_character_extents(AtspiText* text, gint offset, AtspiCoordType type,
                                          GError** error) override;
    gint text_get_offset_at_point(AtspiText* text, gint x, gint y, AtspiCoordType type,
                                  GError** error) override;
    gint text_get_n_selections(AtspiText* text, GError** error) override;
    AtspiRange* text_get_selection(AtspiText* text, gint index, GError** error) override;
    GHashTable* text_get_attribute_run(AtspiText* text, gint offset, gboolean includeDefaults,
                                       gint* start, gint* end, GError** error) override;
    gchar* text_get_text_attribute_value(AtspiText* text, gint offset, gchar* name,
                                         GError** error) override;
    gint text_get_caret_offset(AtspiText* text, GError** error) override;
    gdouble value_get_current_value(AtspiValue* value, GError** error) override;
    gint document_get_current_page_number(AtspiDocument* document, GError** error) override;
    GArray* collection_get_matches(AtspiCollection* collection, AtspiMatchRule* rule,
                                   AtspiCollectionSortOrder order, gint count, gboolean traverse,
                                   GError** error) override;
    std::vector<std::optional<AtspiRect>> characterExtentsAtOnce(AtspiText* text,
                                                                 const std::vector<gint>& offsets,
                                                                 AtspiCoordType type,
                                                                 int timeoutMilliseconds) override;
    std::vector<BatchedAnswer> readAtOnce(const std::vector<BatchedRead>& reads,
                                          int timeoutMilliseconds) override;
    x11::LookupResult windowUnderPoint(int x, int y) override;
    std::optional<x11::WindowUnderPoint> placement(const x11::WindowUnderPoint& window) override;
    std::optional<pid_t> clientProcess(int x, int y) override;

private:
    void write(const char* call, const void* object, nlohmann::json args, nlohmann::json reply,
               GError** error);

    AtspiCalls& inner_;
    nlohmann::json entries_ = nlohmann::json::array();
    // What was last written of each object's listing, so that each change is written once.
    std::map<std::string, nlohmann::json> listed_;
};

} // namespace skerra::atspi
