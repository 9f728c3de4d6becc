// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CaptureLogRetention.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::system_clock::time_point;

// Checks which capture logs are named for removal, by age and by count, and how log files are
// named and recognised. Tests build records of a name and a modification time, pass them to
// expired() and compare the returned names in order. Ages are measured from this one fixed
// instant, so results do not depend on when the tests run.
const Time now = Time(std::chrono::sys_days(std::chrono::year(2025) / 3 / 1).time_since_epoch());

// With the counts used here the oldest log is 200 seconds old, far inside the age limit, so only
// the count limit can expire anything.
std::vector<CaptureLogRecord> sameDayLogs(int count) {
    std::vector<CaptureLogRecord> records;
    for (int i = 0; i < count; ++i) {
        // Listing order is arbitrary; log i is i seconds old.
        records.push_back({"log" + std::to_string(i) + ".json", now - std::chrono::seconds(i)});
    }
    return records;
}

TEST(CaptureLogRetention, KeepsTheNewestTwoHundred) {
    EXPECT_TRUE(CaptureLogRetention::expired(sameDayLogs(200), now).empty());
    // Ages run from 0 to 200 seconds, so log200 is the oldest and the one over the limit.
    EXPECT_EQ(CaptureLogRetention::expired(sameDayLogs(201), now),
              (std::vector<std::string>{"log200.json"}));
    // Names come newest first, whatever the listing order.
    const std::vector<CaptureLogRecord> shuffled{
        {"b.json", now - 2s}, {"a.json", now}, {"c.json", now - 1s}};
    // A limit of 1 keeps a.json; the other two are returned by age, 1 s before 2 s.
    EXPECT_EQ(CaptureLogRetention::expired(shuffled, now, 604800, 1),
              (std::vector<std::string>{"c.json", "b.json"}));
    EXPECT_TRUE(CaptureLogRetention::expired({}, now).empty());
}

TEST(CaptureLogRetention, AgeLimitIsInclusiveAndFutureDatesNeverExpireByAge) {
    struct Case {
        Time modified;
        bool expired;
    };
    // A log exactly 604800 s (seven days) old stays, and one nanosecond more expires it.
    const Case cases[] = {
        {now - 604800s, false},
        {now - 604800s - 1ns, true},
        {now - 604801s, true},
        {now + std::chrono::hours(24 * 365), false},
        {CaptureLogRecord::distantPast(), true},
        {Time::max(), false},
    };
    for (const Case& c : cases) {
        // A single record cannot exceed the count limit, so age alone decides.
        const auto names = CaptureLogRetention::expired({{"a.json", c.modified}}, now);
        EXPECT_EQ(!names.empty(), c.expired) << c.modified.time_since_epoch().count();
    }
}

TEST(CaptureLogRetention, FutureDatesRankFirstAndStillCountTowardsTheLimit) {
    const std::vector<CaptureLogRecord> records{
        {"old.json", now - 10s},
        {"future.json", now + 100s},
        {"undated.json", CaptureLogRecord::distantPast()},
        {"new.json", now},
    };
    // The ranking is future, new, old, undated. The limit of 2 cuts after new.json.
    EXPECT_EQ(CaptureLogRetention::expired(records, now, 604800, 2),
              (std::vector<std::string>{"old.json", "undated.json"}));
}

// The limit falls inside a group of equal dates: a.json and tie-first.json stay. A sort that
// reordered equal dates could drop a different file.
TEST(CaptureLogRetention, EqualDatesKeepListingOrderAtTheLimit) {
    const std::vector<CaptureLogRecord> records{{"c.json", now - 5s},
                                                {"tie-first.json", now - 1s},
                                                {"a.json", now},
                                                {"tie-second.json", now - 1s},
                                                {"tie-third.json", now - 1s}};
    EXPECT_EQ(CaptureLogRetention::expired(records, now, 604800, 2),
              (std::vector<std::string>{"tie-second.json", "tie-third.json", "c.json"}));
}

TEST(CaptureLogRetention, FileNames) {
    const std::string request = "0F6A7E52-2C0B-4F07-9C2A-3A2E5E0C9B11";
    const std::string trace = "C3D1B0E4-95A8-4E76-8B1F-6D2C47A9E0F2";
    const std::string name = CaptureLogRetention::fileName(request, trace);
    EXPECT_EQ(name, request + "-" + trace + ".json");
    // Two identifiers of 36 characters, one hyphen and the five of ".json" make 78.
    EXPECT_EQ(name.size(), 78u);

    struct Case {
        std::string_view name;
        bool isLog;
    };
    // The suffix is case-sensitive, must end the name and needs at least one character before it.
    const Case cases[] = {
        {name, true},          {"a.json", true}, {"a.b.json", true}, {"a.JSON", false},
        {"a.json.tmp", false}, {"json", false},  {".json", false},   {"a.jsonl", false},
        {"a.json ", false},    {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptureLogRetention::isLogFileName(c.name), c.isLog) << c.name;
    }
}

} // namespace
} // namespace skerra
