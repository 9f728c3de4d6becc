// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PreferenceStore.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace skerra {

// Preferences kept as one JSON object in a file, every value with its JSON type. Each change
// is written through at once and atomically: a temporary file in the same folder, flushed to
// disk, then renamed over the old one, so a crash leaves either the old or the new file.
//
// A file that cannot be read or does not hold a JSON object is never overwritten: it is
// renamed to "<name>.damaged-<UTC time>" for inspection and the store starts empty, so every
// preference reads as its default. Safe to use from several threads.
class JsonPreferenceStore final : public PreferenceStore {
public:
    explicit JsonPreferenceStore(std::filesystem::path path);

    // $XDG_CONFIG_HOME/skerra/preferences.json, with ~/.config when XDG_CONFIG_HOME is unset
    // or not absolute.
    static std::filesystem::path defaultPath();
    static std::filesystem::path defaultPath(std::string_view xdgConfigHome, std::string_view home);

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file found at creation was moved, if one was.
    std::optional<std::filesystem::path> damagedCopy() const;
    // Why the last read or write of the file failed; empty after a success.
    std::string lastError() const;

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, const nlohmann::json& value) override;
    void removeValue(std::string_view key) override;

private:
    void load();
    void moveAside(const std::string& reason);
    void write();

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    // False when a damaged file could not be moved aside: it is then kept untouched and
    // changes live in memory only.
    bool writable_ = true;
    std::optional<std::filesystem::path> damagedCopy_;
    std::string lastError_;
};

} // namespace skerra
