// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/model/JsonPreferenceStore.h"

#include "TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace skerra {
namespace {

using nlohmann::json;
using testing::TemporaryFolder;

// Both folders are passed in, so the result does not depend on the environment the tests run in.
TEST(JsonPreferenceStore, DefaultPathFollowsTheXdgConfigHome) {
    EXPECT_EQ(JsonPreferenceStore::defaultPath("/cfg", "/home/ann"),
              "/cfg/skerra/preferences.json");
    EXPECT_EQ(JsonPreferenceStore::defaultPath("", "/home/ann"),
              "/home/ann/.config/skerra/preferences.json");
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    EXPECT_EQ(JsonPreferenceStore::defaultPath("cfg", "/home/ann"),
              "/home/ann/.config/skerra/preferences.json");
}

TEST(JsonPreferenceStore, AMissingFileIsEmptyAndValuesSurviveANewStoreWithTheirTypes) {
    const TemporaryFolder folder;
    // Neither folder exists yet, so the first write has to create both.
    const auto file = folder.path() / "config" / "skerra" / "preferences.json";
    {
        // The inner block ends this store before the file is opened again, so the values below can
        // only come from the disk.
        JsonPreferenceStore store(file);
        EXPECT_EQ(store.value("readingSpeed"), std::nullopt);
        // A missing file is a normal first start, not damage.
        EXPECT_FALSE(store.damagedCopy());
        store.setValue("readingSpeed", 410);
        store.setValue("backgroundOpacity", 0.5);
        store.setValue("pushToRead", false);
        store.setValue("gone", "soon");
        store.removeValue("gone");
        EXPECT_EQ(store.lastError(), "");
    }
    const JsonPreferenceStore reopened(file);
    EXPECT_EQ(reopened.value("readingSpeed"), json(410));
    // Checked separately because JSON numbers compare by value: 410.0 would also equal 410.
    EXPECT_TRUE(reopened.value("readingSpeed")->is_number_integer());
    EXPECT_EQ(reopened.value("backgroundOpacity"), json(0.5));
    EXPECT_EQ(reopened.value("pushToRead"), json(false));
    // A removed key is absent, not stored as null.
    EXPECT_EQ(reopened.value("gone"), std::nullopt);
    // Only the file itself remains: no temporary files are left behind.
    EXPECT_EQ(folder.entries("config/skerra"), std::vector<std::string>{"preferences.json"});
}

TEST(JsonPreferenceStore, ADamagedFileIsMovedAsideUntouchedAndTheStoreStartsEmpty) {
    // The rows fail for different reasons: some are not valid JSON, one has bad bytes inside a
    // string, and the array parses well but has no keys to look up.
    const struct {
        const char* name;
        const char* content;
    } rows[] = {
        {"truncated", "{\"readingSpeed\": 3"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"binary", "\xff\xfe\x00\x01"},
        {"invalid UTF-8 in a string", "{\"a\": \"\xc3\x28\"}"},
    };
    for (const auto& row : rows) {
        // A new folder for each row, so the count of entries at the end covers this row alone.
        const TemporaryFolder folder;
        folder.write("preferences.json", row.content);
        JsonPreferenceStore store(folder.path() / "preferences.json");

        EXPECT_EQ(store.value("readingSpeed"), std::nullopt) << row.name;
        ASSERT_TRUE(store.damagedCopy()) << row.name;
        EXPECT_EQ(store.damagedCopy()->parent_path(), folder.path()) << row.name;
        // A result of 0 means the name starts with this prefix; what follows it is left open.
        EXPECT_EQ(store.damagedCopy()->filename().string().rfind("preferences.json.damaged-", 0),
                  0U)
            << row.name;
        // The copy must hold the same content as before, so that nothing the user had is lost.
        EXPECT_EQ(TemporaryFolder::read(*store.damagedCopy()), row.content) << row.name;
        // The store works from here on, but the damage is still reported.
        EXPECT_NE(store.lastError(), "") << row.name;

        // The next change writes a fresh file beside the kept copy.
        store.setValue("readingSpeed", 300);
        EXPECT_EQ(json::parse(TemporaryFolder::read(folder.path() / "preferences.json")),
                  json({{"readingSpeed", 300}}))
            << row.name;
        // The new file and one copy: the write neither made another copy nor left a temporary
        // file.
        EXPECT_EQ(folder.entries().size(), 2U) << row.name;
    }
}

TEST(JsonPreferenceStore, AnUnreadablePathIsMovedAsideAndASecondDamageGetsItsOwnName) {
    const TemporaryFolder folder;
    const auto file = folder.path() / "preferences.json";
    std::filesystem::create_directory(file); // a folder where the file should be
    // Opening is enough to move the damage aside; this store is const and nothing is ever set on
    // it.
    const JsonPreferenceStore first(file);
    ASSERT_TRUE(first.damagedCopy());
    EXPECT_TRUE(std::filesystem::is_directory(*first.damagedCopy()));

    // The name is free again because the folder was moved away, so a plain file can take its
    // place.
    folder.write("preferences.json", "nonsense");
    const JsonPreferenceStore second(file);
    ASSERT_TRUE(second.damagedCopy());
    // The two damages come right after each other, and the second must not replace the first copy.
    EXPECT_NE(*second.damagedCopy(), *first.damagedCopy());
    EXPECT_EQ(TemporaryFolder::read(*second.damagedCopy()), "nonsense");
}

TEST(JsonPreferenceStore, MistypedValuesAreNotDamageAndAreReturnedAsStored) {
    const TemporaryFolder folder;
    folder.write("preferences.json", R"({"readingSpeed": "fast", "pushToRead": 1})");
    const JsonPreferenceStore store(folder.path() / "preferences.json");
    // The content is a valid object, and that is all the store asks for; whether a value has a
    // usable type is left to the reader of the setting.
    EXPECT_FALSE(store.damagedCopy());
    EXPECT_EQ(store.value("readingSpeed"), json("fast"));
    // The 1 is not turned into true, which JSON comparison treats as a different value.
    EXPECT_EQ(store.value("pushToRead"), json(1));
}

TEST(JsonPreferenceStore, AFailedWriteKeepsTheValueInMemoryAndSaysWhy) {
    const TemporaryFolder folder;
    // A plain file in place of the parent folder makes the write fail for any user, which removing
    // permissions would not do for root.
    folder.write("blocker", "a file where the folder should be");
    JsonPreferenceStore store(folder.path() / "blocker" / "preferences.json");
    store.setValue("wordTickEnabled", false);
    // The setting still holds for as long as this store lives, though it never reached the disk.
    EXPECT_EQ(store.value("wordTickEnabled"), json(false));
    EXPECT_NE(store.lastError(), "");
}

} // namespace
} // namespace skerra
