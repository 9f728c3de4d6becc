// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitProfile.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace skerra::atspi {
namespace {

// Every behaviour a profile has, by field name: a row of the table reads as one line.
std::string behaviours(const ToolkitProfile& p) {
    // Names are collected in the order of the add calls below, and the tests compare the joined
    // line as a whole. A new behaviour therefore needs a call here, and its name at the same place
    // in the expected strings.
    std::vector<std::string> on;
    const auto add = [&](bool set, const char* name) {
        if (set) {
            on.emplace_back(name);
        }
    };
    add(p.hitTest.answersDirectChild, "hitTest.answersDirectChild");
    add(p.hitTest.answersDeepestElement, "hitTest.answersDeepestElement");
    add(p.hitTest.retestAfterLoad, "hitTest.retestAfterLoad");
    add(p.hitTest.searchHiddenNotebookPages, "hitTest.searchHiddenNotebookPages");
    add(p.geometry.coordinatesRelativeToWindow, "geometry.coordinatesRelativeToWindow");
    // An enumeration prints a name just for the values listed here. The two checks of rangeBounds
    // compare one field with different values, so at most one of them adds a name, and another
    // value leaves no trace in the line.
    add(p.geometry.rangeBounds == RangeBounds::endCharactersOfLongerRanges,
        "geometry.rangeBounds=endCharactersOfLongerRanges");
    add(p.geometry.rangeBounds == RangeBounds::endCharacters, "geometry.rangeBounds=endCharacters");
    add(p.geometry.rangeBoundsAroundEmbeddedObjects, "geometry.rangeBoundsAroundEmbeddedObjects");
    // Same pattern for the offset units. A profile that counts code points, such as GTK's, prints
    // nothing for them.
    add(p.text.units == OffsetUnits::utf16, "text.units=utf16");
    add(p.text.units == OffsetUnits::utf16WithMarks, "text.units=utf16WithMarks");
    add(p.text.embeddedObjectRuns, "text.embeddedObjectRuns");
    add(p.text.textRunsAreLeaves, "text.textRunsAreLeaves");
    add(p.text.offsetAtPointFromCharacterBoxes, "text.offsetAtPointFromCharacterBoxes");
    add(p.text.offsetsRelativeToTextBlock, "text.offsetsRelativeToTextBlock");
    add(p.text.selectionAcrossEmbeddedObjects, "text.selectionAcrossEmbeddedObjects");
    add(p.text.leafHeadingFromParent, "text.leafHeadingFromParent");
    add(p.text.languageAsTextAttribute, "text.languageAsTextAttribute");
    add(p.tree.stablePaths, "tree.stablePaths");
    add(p.tree.onlyChildIsTheChildSeen, "tree.onlyChildIsTheChildSeen");
    add(p.tree.pagesPublishedWhenAsked, "tree.pagesPublishedWhenAsked");
    add(p.focus.searchedAlongPage, "focus.searchedAlongPage");
    std::string line;
    for (const std::string& name : on) {
        // The space goes in front of a name unless the line is still empty, so the result has none
        // at either end and an empty list gives an empty string.
        line += (line.empty() ? "" : " ") + name;
    }
    return line;
}

// Rows are compared by position, so the order of the table is part of what is checked. Moving a
// row in the table means moving its case here.
TEST(ToolkitProfile, EveryRowOfTheTable) {
    struct Case {
        const char* label;
        const char* behaviours;
    };
    const Case cases[] = {
        {"GTK 4", "hitTest.answersDirectChild hitTest.searchHiddenNotebookPages "
                  "geometry.coordinatesRelativeToWindow geometry.rangeBounds=endCharacters "
                  "text.offsetAtPointFromCharacterBoxes tree.stablePaths"},
        {"GTK 3", "hitTest.answersDirectChild hitTest.searchHiddenNotebookPages "
                  "geometry.rangeBounds=endCharactersOfLongerRanges tree.stablePaths"},
        {"Qt 5", "hitTest.answersDeepestElement text.units=utf16 text.offsetsRelativeToTextBlock"},
        {"Qt 6", "hitTest.answersDeepestElement text.units=utf16"},
        {"Chromium",
         "hitTest.retestAfterLoad geometry.rangeBoundsAroundEmbeddedObjects "
         "text.embeddedObjectRuns text.textRunsAreLeaves text.selectionAcrossEmbeddedObjects "
         "text.leafHeadingFromParent text.languageAsTextAttribute tree.stablePaths "
         "tree.onlyChildIsTheChildSeen tree.pagesPublishedWhenAsked focus.searchedAlongPage"},
        {"Gecko", "geometry.rangeBoundsAroundEmbeddedObjects text.units=utf16WithMarks "
                  "text.embeddedObjectRuns text.selectionAcrossEmbeddedObjects "
                  "text.leafHeadingFromParent text.languageAsTextAttribute "
                  "focus.searchedAlongPage"},
    };
    const auto rows = ToolkitProfiles::rows();
    // Stops the test when the counts differ, because the loop below uses one index for both lists
    // and would read past the end of the shorter cases array.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(rows[i].profile.label, cases[i].label);
        EXPECT_EQ(behaviours(rows[i].profile), cases[i].behaviours);
    }
    EXPECT_EQ(ToolkitProfiles::fallback().label, "default");
    // The fallback has none of the behaviours above switched on, so an unknown toolkit is treated
    // without special handling.
    EXPECT_EQ(behaviours(ToolkitProfiles::fallback()), "");
}

// The version comes through a callback, so that it need not be fetched when the name settles the
// row. The count of calls proves it: one for GTK and Qt, which have a row per major version, and
// zero for Chromium, Gecko and unknown names. "40.1" shows that the major part is compared whole,
// since a plain text prefix "4" would have chosen GTK 4.
TEST(ToolkitProfile, ChosenByExactNameAndVersion) {
    struct Case {
        const char* name;
        std::optional<std::string> version;
        const char* label;
        int versionAsked; // times the version was asked for
    };
    const Case cases[] = {
        {"gtk", "3.24.38", "GTK 3", 1},
        {"GTK", "4.8.3", "GTK 4", 1},
        {"GTK", "3.24.38", "GTK 3", 1},
        {"gtk", std::nullopt, "GTK 3", 1}, // a version not stated: the row for any other
        {"GTK", "40.1", "GTK 3", 1},       // a prefix is a whole version part
        {"Qt", "5.15.8", "Qt 5", 1},
        {"Qt", "6.4.2", "Qt 6", 1},
        {"Qt", std::nullopt, "Qt 6", 1},
        {"Chromium", "156.0.7315.100", "Chromium", 0},
        {"Gecko", "115.6.0", "Gecko", 0},
        // No row: a web engine whose name holds "GTK", another toolkit's spellings, others.
        {"WebKitGTK", "2.42.5", "default", 0},
        {"VCL", "7.4", "default", 0},
        {"chromium", "156", "default", 0},
        {"qt", "5.15.8", "default", 0},
        {"", std::nullopt, "default", 0},
    };
    for (const Case& c : cases) {
        // A missing version prints as "(none)", which keeps it apart from an empty one in a
        // failure message.
        SCOPED_TRACE(std::string(c.name) + " " + c.version.value_or("(none)"));
        // Starts at zero for each case, so the count belongs to one lookup.
        int asked = 0;
        // Returning an empty optional stands for an application that states no version. The lookup
        // has still asked, so such a row counts one call for GTK and Qt.
        const ToolkitProfile& profile = ToolkitProfiles::profileFor(c.name, [&] {
            ++asked;
            return c.version;
        });
        EXPECT_EQ(profile.label, c.label);
        EXPECT_EQ(asked, c.versionAsked);
    }
}

} // namespace
} // namespace skerra::atspi
