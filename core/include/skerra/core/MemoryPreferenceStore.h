// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PreferenceStore.h"

#include <map>
#include <string>

namespace skerra {

// A preference store that lives only in memory: for tests and the command-line tools.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::optional<nlohmann::json> value(std::string_view key) const override {
        const auto it = values_.find(std::string(key));
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    void setValue(std::string_view key, const nlohmann::json& value) override {
        values_[std::string(key)] = value;
    }
    void removeValue(std::string_view key) override { values_.erase(std::string(key)); }

private:
    std::map<std::string, nlohmann::json> values_;
};

} // namespace skerra
