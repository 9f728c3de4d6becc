// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"
#include "skerra/capture/atspi/AtspiHandles.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace skerra::atspi {

// Answers the backend's calls from the entries of a fixture written by AtspiCallRecorder, with
// no desktop: each request gets the replies recorded for the same call, object and arguments,
// in their order (the last one again once they are used up). Objects are stand-in libatspi
// objects carrying the recorded bus name, path and listing, so the backend's own logic runs on
// them unchanged. A request the fixture holds no reply for fails as a request the application
// did not answer, and is kept in `unanswered()`.
class AtspiCallReplay final : public AtspiCalls {
public:
    // The replay of `entries`, or why they cannot be replayed, in one line naming the entry.
    static std::variant<std::unique_ptr<AtspiCallReplay>, std::string>
    fromEntries(const nlohmann::json& entries);
    ~AtspiCallReplay() override;
    AtspiCallReplay(const AtspiCallReplay&) = delete;
    AtspiCallReplay& operator=(const AtspiCallReplay&) = delete;

    bool reachesDesktop() const override { return false; }
    // "call object [arguments]" of each request the fixture had no reply for, in order.
    const std::vector<std::string>& unanswered() const { return unanswered_; }
    // "call object [arguments]" of each recorded request that was never made, in the order of
    // their keys: what the recorded capture asked and this one did not (a role, name or state
    // set that a listing gave aside).
    std::vector<std::string> unasked() const;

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
    struct Replies {
        std::vector<nlohmann::json> entries;
        std::size_t next = 0;
        bool asked = false;
    };
    AtspiCallReplay() = default;
    // The recorded entry for this request, with its error (if any) set; null when none.
    const nlohmann::json* answer(const char* call, const void* object, nlohmann::json args,
                                 GError** error);
    // Keeps what the entry says of objects' listings.
    void learnListings(const nlohmann::json& entry);
    static void list(AtspiAccessible* object, const nlohmann::json& listing);
    // A new reference to the stand-in for a recorded object; null for a null reply.
    AtspiAccessible* objectFrom(const nlohmann::json& value);
    template <typename View>
    View* view(const char* call, AtspiAccessible* object);

    std::map<std::string, Replies> replies_;
    std::map<std::string, GObjectPtr<AtspiApplication>> applications_;
    std::map<std::string, AccessiblePtr> objects_;
    std::map<std::string, nlohmann::json> listings_;
    std::map<std::string, std::string> locales_;
    std::vector<std::string> unanswered_;
};

} // namespace skerra::atspi
