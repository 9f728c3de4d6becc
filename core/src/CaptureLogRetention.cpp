// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CaptureLogRetention.h"

#include <algorithm>
#include <limits>

namespace skerra::CaptureLogRetention {

namespace {

// now − modified in seconds, without overflowing for the distant past.
double ageInSeconds(std::chrono::system_clock::time_point now,
                    std::chrono::system_clock::time_point modified) {
    using Duration = std::chrono::system_clock::duration;
    Duration::rep difference = 0;
    if (__builtin_sub_overflow(now.time_since_epoch().count(), modified.time_since_epoch().count(),
                               &difference)) {
        // On overflow only the direction matters. A file modified in the far future gets an age of
        // minus infinity and does not expire by age, while one from the far past gets plus
        // infinity and exceeds any finite limit.
        return modified > now ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
    }
    return std::chrono::duration<double>(Duration(difference)).count();
}

} // namespace

// Ranks the records from newest to oldest and names those beyond the count limit or over the age
// limit. With ageLimit 60 and countLimit 2, ages 10, 20 and 30 expire the 30 by count alone, while
// ages 70 and 10 expire the 70 by age alone.
std::vector<std::string> expired(const std::vector<CaptureLogRecord>& records,
                                 std::chrono::system_clock::time_point now, double ageLimit,
                                 std::int64_t countLimit) {
    std::vector<const CaptureLogRecord*> ranked;
    ranked.reserve(records.size());
    for (const CaptureLogRecord& record : records) {
        ranked.push_back(&record);
    }
    // Stable, so records with equal times keep their input order and the count limit cuts between
    // them predictably.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const CaptureLogRecord* a, const CaptureLogRecord* b) {
                         return a->modified > b->modified;
                     });

    std::vector<std::string> names;
    std::int64_t position = 0;
    for (const CaptureLogRecord* record : ranked) {
        // A record exactly `ageLimit` seconds old is kept. A count limit of zero or less expires
        // every record.
        if (position >= countLimit || ageInSeconds(now, record->modified) > ageLimit) {
            names.push_back(record->name);
        }
        ++position;
    }
    return names;
}

std::string fileName(std::string_view requestID, std::string_view id) {
    std::string name;
    // The 6 covers "-" and ".json".
    name.reserve(requestID.size() + id.size() + 6);
    name.append(requestID).append("-").append(id).append(".json");
    return name;
}

bool isLogFileName(std::string_view name) {
    // The extension follows the last dot of the name; a leading dot starts a hidden name,
    // not an extension.
    const std::size_t dot = name.rfind('.');
    // "a.json" passes; ".json", "a.json.tmp" and "a.JSON" do not, as the comparison is
    // case-sensitive.
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

} // namespace skerra::CaptureLogRetention
