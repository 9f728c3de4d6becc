// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManualScheduler.h"
#include "TemporaryFolder.h"
#include "skerra/app/model/JsonPreferenceStore.h"
#include "skerra/app/model/Preferences.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace skerra {
namespace {

using nlohmann::json;

// Holds just the scheduler and the store, because a model reads its preferences when it is
// constructed. Tests fill the store first and then build a model on it.
class ReadingModelPreferences : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    MemoryPreferenceStore store;
};

TEST_F(ReadingModelPreferences, AFirstLaunchReadsTheDefaults) {
    // The first argument makes the model persistent. The store is empty, so these values are the
    // defaults.
    const ReadingModel model(true, store, scheduler);
    EXPECT_EQ(model.wordsPerMinute(), 260);
    EXPECT_TRUE(model.pushToReadEnabled());
    EXPECT_TRUE(model.modifierOnlyEnabled());
    EXPECT_TRUE(model.wordTickEnabled());
    EXPECT_TRUE(model.translucentBackgroundEnabled());
    EXPECT_DOUBLE_EQ(model.backgroundOpacity(), 0.72);
}

// Without persistence the two shortcut switches start off, whereas a persistent model starts with
// them on. The stored 500 and true differ from the expected values, so reading the store by
// mistake would show.
TEST_F(ReadingModelPreferences, AModelThatDoesNotPersistIgnoresTheStoreBothWays) {
    store.setValue("readingSpeed", 500);
    store.setValue("pushToRead", true);
    ReadingModel model(false, store, scheduler);
    EXPECT_EQ(model.wordsPerMinute(), 260);
    EXPECT_FALSE(model.pushToReadEnabled());
    EXPECT_FALSE(model.modifierOnlyEnabled());
    EXPECT_TRUE(model.wordTickEnabled());
    EXPECT_TRUE(model.translucentBackgroundEnabled());
    EXPECT_DOUBLE_EQ(model.backgroundOpacity(), 0.72);

    int modeChanges = 0;
    QObject::connect(&model, &ReadingModel::shortcutModeChanged, [&] { ++modeChanges; });
    model.changeSpeed(300);
    model.setPushToReadEnabled(false);
    model.setWordTickEnabled(false);
    EXPECT_EQ(store.value("readingSpeed"), json(500));
    EXPECT_EQ(store.value("pushToRead"), json(true));
    // The key was not set beforehand, so an empty result proves that the assignment wrote nothing.
    EXPECT_EQ(store.value("wordTickEnabled"), std::nullopt);
    // The one signal comes from the push-to-read assignment, although it was already off; the
    // speed and tick changes do not count as a change of shortcut mode.
    EXPECT_EQ(modeChanges, 1); // callbacks run whether or not anything is persisted
}

// Zero reads as unset and gives 260, while -5 is a number and is raised to 60. Fractions are cut
// off, so 300.7 gives 300. The two huge numbers must be limited before they are narrowed to an
// integer: the largest unsigned value would otherwise turn into -1 and come out as 60. Booleans,
// strings, null and arrays give the default.
TEST_F(ReadingModelPreferences, StoredSpeedsAreReadAsIntegersWithinTheLimits) {
    const struct {
        json stored;
        int speed;
    } rows[] = {
        {0, 260},
        {2000, 900},
        {10, 60},
        {-5, 60},
        {300.7, 300},
        {"fast", 260},
        {true, 260},
        {json(nullptr), 260},
        {1e300, 900},
        {std::numeric_limits<std::uint64_t>::max(), 900},
        {json::array({300}), 260},
    };
    for (const auto& row : rows) {
        store.setValue("readingSpeed", row.stored);
        // A new model is needed for each row, since one that already exists would not show the
        // value just stored.
        EXPECT_EQ(ReadingModel(true, store, scheduler).wordsPerMinute(), row.speed) << row.stored;
    }
}

// Finite numbers are brought into the range 0.35 to 0.95, and the integer 1 is accepted as a
// number. Infinity is not treated as a large value but gives the default, as does NaN, which an
// ordinary comparison with the limits would let through.
TEST_F(ReadingModelPreferences, StoredOpacitiesAreLimitedAndAnythingElseReadsAsTheDefault) {
    const struct {
        json stored;
        double opacity;
    } rows[] = {
        {0.1, 0.35},
        {0.5, 0.5},
        {1, 0.95},
        {std::nan(""), 0.72},
        {std::numeric_limits<double>::infinity(), 0.72},
        {"0.5", 0.72},
        {false, 0.72},
    };
    for (const auto& row : rows) {
        store.setValue("backgroundOpacity", row.stored);
        EXPECT_DOUBLE_EQ(ReadingModel(true, store, scheduler).backgroundOpacity(), row.opacity)
            << row.stored;
    }
}

// Only a real JSON false turns a switch off. The string "false", the number 0 and an object are of
// the wrong type, so these switches stay at their default, on.
TEST_F(ReadingModelPreferences, MistypedSwitchesReadAsOnAndStoredBooleansAsStored) {
    store.setValue("pushToRead", "false");
    store.setValue("wordTickEnabled", 0);
    store.setValue("modifierOnly", false);
    store.setValue("translucentBackground", json::object());
    const ReadingModel model(true, store, scheduler);
    EXPECT_TRUE(model.pushToReadEnabled());
    EXPECT_TRUE(model.wordTickEnabled());
    EXPECT_FALSE(model.modifierOnlyEnabled());
    EXPECT_TRUE(model.translucentBackgroundEnabled());
}

TEST_F(ReadingModelPreferences, EveryAssignmentPersistsAndCallsBackEvenWhenEqual) {
    ReadingModel model(true, store, scheduler);
    int modeChanges = 0;
    int soundChanges = 0;
    int tickSignals = 0;
    QObject::connect(&model, &ReadingModel::shortcutModeChanged, [&] { ++modeChanges; });
    QObject::connect(&model, &ReadingModel::soundPreferenceChanged, [&] { ++soundChanges; });
    QObject::connect(&model, &ReadingModel::wordTickEnabledChanged, [&] { ++tickSignals; });

    model.setWordTickEnabled(true); // already on
    EXPECT_EQ(soundChanges, 1);
    // The property's own signal reports real changes, so it stays silent here, while the
    // preference signal and the write to the store happen on every assignment.
    EXPECT_EQ(tickSignals, 0);
    EXPECT_EQ(store.value("wordTickEnabled"), json(true));

    model.setPushToReadEnabled(true);
    model.setModifierOnlyEnabled(false);
    model.setTranslucentBackgroundEnabled(true);
    // Push-to-read and modifier-only each count once; the background switch does not touch the
    // shortcut mode.
    EXPECT_EQ(modeChanges, 2);
    EXPECT_EQ(store.value("pushToRead"), json(true));
    EXPECT_EQ(store.value("modifierOnly"), json(false));
    EXPECT_EQ(store.value("translucentBackground"), json(true));
}

TEST_F(ReadingModelPreferences, SpeedAndOpacityChangesAreLimitedAndStoredWithTheirTypes) {
    ReadingModel model(true, store, scheduler);
    model.changeSpeed(1000);
    EXPECT_EQ(model.wordsPerMinute(), 900);
    EXPECT_EQ(store.value("readingSpeed"), json(900));
    model.changeSpeed(10);
    EXPECT_EQ(store.value("readingSpeed"), json(60));
    // The type is checked separately because the JSON library treats 60 and 60.0 as equal.
    EXPECT_TRUE(store.value("readingSpeed")->is_number_integer());

    model.changeBackgroundOpacity(2.0);
    EXPECT_EQ(store.value("backgroundOpacity"), json(0.95));
    EXPECT_TRUE(store.value("backgroundOpacity")->is_number_float());
    // Neither infinity nor NaN may disturb the 0.95 already in the model and the store.
    model.changeBackgroundOpacity(std::numeric_limits<double>::infinity());
    model.changeBackgroundOpacity(std::nan(""));
    EXPECT_DOUBLE_EQ(model.backgroundOpacity(), 0.95);
    EXPECT_EQ(store.value("backgroundOpacity"), json(0.95));

    // Direct assignments keep the value in the model only.
    model.setWordsPerMinute(5000);
    model.setBackgroundOpacity(0.4);
    // A direct assignment still applies the limits, so 5000 becomes 900, while the store keeps the
    // 60 written by the last call to changeSpeed.
    EXPECT_EQ(model.wordsPerMinute(), 900);
    EXPECT_EQ(store.value("readingSpeed"), json(60));
    EXPECT_EQ(store.value("backgroundOpacity"), json(0.95));
}

TEST_F(ReadingModelPreferences, PreferencesSurviveANewModelOnTheSameFile) {
    const testing::TemporaryFolder folder;
    // The test does not create the inner folder, so the store has to do so when it first saves.
    const auto file = folder.path() / "skerra" / "preferences.json";
    {
        // This scope ends the first model and store before the file is opened again, so the values
        // checked below can only have come from disk.
        JsonPreferenceStore preferences(file);
        ReadingModel model(true, preferences, scheduler);
        model.changeSpeed(420);
        model.setPushToReadEnabled(false);
        model.setWordTickEnabled(false);
        model.changeBackgroundOpacity(0.5);
    }
    JsonPreferenceStore preferences(file);
    const ReadingModel model(true, preferences, scheduler);
    EXPECT_EQ(model.wordsPerMinute(), 420);
    EXPECT_FALSE(model.pushToReadEnabled());
    EXPECT_FALSE(model.wordTickEnabled());
    // This one was not assigned above and still reads as its default.
    EXPECT_TRUE(model.modifierOnlyEnabled());
    EXPECT_DOUBLE_EQ(model.backgroundOpacity(), 0.5);
}

TEST_F(ReadingModelPreferences, ADamagedFileGivesTheDefaultsAndIsKeptForInspection) {
    const testing::TemporaryFolder folder;
    // The text breaks off in the middle of a value. The speed of 420 before the break is not
    // salvaged: the whole file counts as damaged and the model starts at 260.
    folder.write("preferences.json", "{\"readingSpeed\": 420, \"pushToRead\": fal");
    JsonPreferenceStore preferences(folder.path() / "preferences.json");
    ReadingModel model(true, preferences, scheduler);
    EXPECT_EQ(model.wordsPerMinute(), 260);
    EXPECT_TRUE(model.pushToReadEnabled());
    // Must hold before the path is dereferenced on the next line.
    ASSERT_TRUE(preferences.damagedCopy());
    EXPECT_EQ(testing::TemporaryFolder::read(*preferences.damagedCopy()),
              "{\"readingSpeed\": 420, \"pushToRead\": fal");

    // Saving has to work again after the damage. A fresh store reads the 300 back from the
    // original path, while the copy keeps the broken text.
    model.changeSpeed(300);
    EXPECT_EQ(JsonPreferenceStore(folder.path() / "preferences.json").value("readingSpeed"),
              json(300));
}

// The fallback is the opposite of the reader's switches: a missing key, the string "true" and the
// number 1 all leave recording off, so a mistyped entry cannot turn it on.
TEST(Preferences, CaptureDiagnosticsAreOnOnlyForAStoredTrue) {
    MemoryPreferenceStore store;
    EXPECT_FALSE(Preferences::recordCaptureDiagnostics(store));
    const struct {
        json stored;
        bool on;
    } rows[] = {{true, true}, {false, false}, {"true", false}, {1, false}};
    for (const auto& row : rows) {
        store.setValue("recordCaptureDiagnostics", row.stored);
        EXPECT_EQ(Preferences::recordCaptureDiagnostics(store), row.on) << row.stored;
    }
}

} // namespace
} // namespace skerra
