// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace skerra {

// Typed key-value preferences as stored: each value keeps the JSON type it was written
// with, so readers can tell a missing key from a mistyped one. The application backs this
// with its preferences file; tests use an in-memory store.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The stored value, or nothing when the key was never written (or was removed).
    virtual std::optional<nlohmann::json> value(std::string_view key) const = 0;
    // Stores `value` under `key`; persistent stores write it through before returning.
    virtual void setValue(std::string_view key, const nlohmann::json& value) = 0;
    virtual void removeValue(std::string_view key) = 0;
};

} // namespace skerra
