// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureDiagnostics.h"

#include "skerra/core/MemoryPreferenceStore.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace skerra {
namespace {

namespace fs = std::filesystem;

// A store without the key counts as off, and values are not converted: the number 1 and the string
// "true" leave the setting off just as false does.
TEST(CaptureDiagnostics, SettingIsOnOnlyForTrue) {
    MemoryPreferenceStore store;
    EXPECT_FALSE(CaptureDiagnostics::isEnabled(store));
    for (const nlohmann::json& value :
         {nlohmann::json(1), nlohmann::json("true"), nlohmann::json(false)}) {
        store.setValue("recordCaptureDiagnostics", value);
        EXPECT_FALSE(CaptureDiagnostics::isEnabled(store)) << value;
    }
    store.setValue("recordCaptureDiagnostics", true);
    EXPECT_TRUE(CaptureDiagnostics::isEnabled(store));
}

TEST(CaptureDiagnostics, PruneKeepsOtherFilesAndTheNewest200) {
    const fs::path folder = fs::temp_directory_path() / ("skerra-prune-" + Uuid::random().string());
    // A folder whose name ends like a trace. It is empty, so a plain fs::remove would succeed on
    // it; pruning has to check that an entry is a file.
    fs::create_directories(folder / "sub.json");
    const auto now = fs::file_time_type::clock::now();
    // File 1000 is 201 minutes old and file 1200 is one minute old. All are far younger than a
    // week, so only the limit on their number can remove one.
    for (int i = 0; i < 201; ++i) {
        const fs::path file = folder / (std::to_string(1000 + i) + ".json");
        // The unnamed stream closes at the end of this statement, so no late write can replace the
        // time set next.
        std::ofstream(file) << "{}";
        fs::last_write_time(file, now - std::chrono::minutes(201 - i));
    }
    // Older than any age limit tested here, yet kept, because the extension is matched with its
    // case.
    std::ofstream(folder / "old.JSON") << "{}";
    fs::last_write_time(folder / "old.JSON", now - std::chrono::hours(24 * 30));
    std::ofstream(folder / "old.json") << "{}";
    // One second past seven days. Pruning reads the clock later than now was taken, so the file
    // can only look older.
    fs::last_write_time(folder / "old.json",
                        now - std::chrono::hours(24 * 7) - std::chrono::seconds(1));

    CaptureDiagnostics::prune(folder, std::chrono::system_clock::now());
    EXPECT_FALSE(fs::exists(folder / "old.json"));
    EXPECT_FALSE(fs::exists(folder / "1000.json")); // the oldest beyond 200
    // Files 1001 to 1200 are exactly 200, so this is the oldest one that still fits.
    EXPECT_TRUE(fs::exists(folder / "1001.json"));
    EXPECT_TRUE(fs::exists(folder / "old.JSON"));
    EXPECT_TRUE(fs::exists(folder / "sub.json"));
    fs::remove_all(folder);
}

// A file system may date a file further from now than the clock reaches: pruning goes on,
// keeping a file from the far future and removing one from the far past.
TEST(CaptureDiagnostics, PruneTakesDatesBeyondTheClock) {
    const fs::path folder = fs::temp_directory_path() / ("skerra-prune-" + Uuid::random().string());
    fs::create_directories(folder);
    const auto dated = [&](const char* name, std::int64_t seconds) {
        std::ofstream(folder / name) << "{}";
        // 2^40 seconds is almost 35,000 years, while a signed 64-bit count of nanoseconds spans
        // about 292 years either way. The time is therefore set through the system call, as
        // fs::last_write_time takes a time point of the file clock.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    };
    dated("far-future.json", std::int64_t{1} << 40);
    dated("far-past.json", -(std::int64_t{1} << 40));
    std::ofstream(folder / "now.json") << "{}";

    CaptureDiagnostics::prune(folder, std::chrono::system_clock::now());
    EXPECT_TRUE(fs::exists(folder / "far-future.json"));
    EXPECT_FALSE(fs::exists(folder / "far-past.json"));
    EXPECT_TRUE(fs::exists(folder / "now.json"));
    fs::remove_all(folder);
}

TEST(CaptureDiagnostics, SaveFailureIsLoggedAndLosesOnlyTheTrace) {
    struct Log final : LogSink {
        std::vector<std::string> lines;
        void write(Level, std::string_view, std::string_view message) override {
            lines.emplace_back(message);
        }
    } log;
    const fs::path file = fs::temp_directory_path() / ("skerra-blocked-" + Uuid::random().string());
    // A regular file stands where the parent folder should be, so creating the log folder fails
    // even for root, which permission bits would not stop.
    std::ofstream(file) << "not a folder";
    CaptureDiagnostics diagnostics(file / "CaptureLogs", log);
    diagnostics.save(CaptureTrace{});
    // Exactly one line is expected, and the check must stop the test on failure because the next
    // line reads the first element.
    ASSERT_EQ(log.lines.size(), 1U);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the system's own error text open.
    EXPECT_EQ(log.lines[0].rfind("Capture log could not be saved: ", 0), 0U) << log.lines[0];
    fs::remove(file);
}

} // namespace
} // namespace skerra
