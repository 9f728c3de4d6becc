// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitProfile.h"

#include <array>
#include <utility>

namespace skerra::atspi::ToolkitProfiles {

namespace {

// Measured on Debian 12: GTK 3.24.38, GTK 4.8.3, Qt 5.15.8, Qt 6.4.2, Chromium 156 and
// Firefox ESR 153. Evince and Geany (GTK 3) and LibreOffice 7.4 need no row of their own:
// what is theirs is recognised by the shape of their tree.
constexpr ToolkitProfile gtk3() {
    ToolkitProfile profile;
    profile.label = "GTK 3";
    profile.hitTest.answersDirectChild = true;
    profile.hitTest.searchHiddenNotebookPages = true;
    profile.geometry.rangeBounds = RangeBounds::endCharactersOfLongerRanges;
    // GTK 3 (3.24.38) counts from its whole surface, the shadow of its decorations included.
    profile.geometry.windowAnchor = WindowAnchor::buffer;
    profile.tree.stablePaths = true;
    return profile;
}

constexpr ToolkitProfile gtk4() {
    ToolkitProfile profile = gtk3();
    profile.label = "GTK 4";
    profile.geometry.coordinatesRelativeToWindow = true;
    // GTK 4 (4.8.3) counts from its visible frame, inside the shadow.
    profile.geometry.windowAnchor = WindowAnchor::frame;
    profile.geometry.rangeBounds = RangeBounds::endCharacters;
    profile.text.offsetAtPointFromCharacterBoxes = true;
    return profile;
}

constexpr ToolkitProfile qt6() {
    ToolkitProfile profile;
    profile.label = "Qt 6";
    profile.hitTest.answersDeepestElement = true;
    // Qt counts from below the decorations it draws itself on Wayland.
    profile.geometry.windowAnchor = WindowAnchor::content;
    profile.text.units = OffsetUnits::utf16;
    return profile;
}

constexpr ToolkitProfile qt5() {
    ToolkitProfile profile = qt6();
    profile.label = "Qt 5";
    profile.text.offsetsRelativeToTextBlock = true;
    return profile;
}

// What Chromium and Gecko share: text with embedded objects.
constexpr ToolkitProfile web() {
    ToolkitProfile profile;
    profile.geometry.rangeBoundsAroundEmbeddedObjects = true;
    profile.text.embeddedObjectRuns = true;
    profile.text.selectionAcrossEmbeddedObjects = true;
    profile.text.leafHeadingFromParent = true;
    profile.text.languageAsTextAttribute = true;
    profile.focus.searchedAlongPage = true;
    profile.tree.childrenInOneRequest = true;
    return profile;
}

constexpr ToolkitProfile chromium() {
    ToolkitProfile profile = web();
    profile.label = "Chromium";
    profile.hitTest.retestAfterLoad = true;
    profile.text.textRunsAreLeaves = true;
    profile.tree.stablePaths = true;
    profile.tree.onlyChildIsTheChildSeen = true;
    profile.tree.pagesPublishedWhenAsked = true;
    return profile;
}

constexpr ToolkitProfile gecko() {
    ToolkitProfile profile = web();
    profile.label = "Gecko";
    profile.text.units = OffsetUnits::utf16WithMarks;
    return profile;
}

// A toolkit's rows by version, the row for any other version last.
constexpr std::array table{
    Row{"GTK", "4.", gtk4()},        // gnome-text-editor
    Row{"GTK", "", gtk3()},          // gedit, Mousepad, Geany, Evince
    Row{"Qt", "5.", qt5()},          // FeatherPad
    Row{"Qt", "", qt6()},            // Qt 6 widgets
    Row{"Chromium", "", chromium()}, // Chromium
    Row{"Gecko", "", gecko()},       // Firefox
};

// The names toolkits report, exactly, and the row they belong to. GTK 3 says "gtk", GTK 4
// "GTK". WebKitGTK ("WebKitGTK") is a web engine, not GTK, and has no row: 2.50 (GNOME Web,
// Foliate) publishes a page from its web process, which is none of the desktop's
// applications, so the page's objects take the fallback profile and its window says "gtk".
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> aliases{{
    {"gtk", "GTK"},
    {"GTK", "GTK"},
    {"Qt", "Qt"},
    {"Chromium", "Chromium"},
    {"Gecko", "Gecko"},
}};

constexpr ToolkitProfile defaultProfile{};

} // namespace

const ToolkitProfile& profileFor(std::string_view reportedName,
                                 const std::function<std::optional<std::string>()>& version) {
    std::string_view toolkit;
    for (const auto& [name, row] : aliases) {
        if (name == reportedName) {
            toolkit = row;
        }
    }
    if (toolkit.empty()) {
        return defaultProfile;
    }
    std::optional<std::optional<std::string>> stated;
    for (const Row& row : table) {
        if (row.toolkit != toolkit) {
            continue;
        }
        if (row.versionPrefix.empty()) {
            return row.profile;
        }
        if (!stated) {
            stated = version ? version() : std::nullopt;
        }
        if (*stated && stated->value().rfind(row.versionPrefix, 0) == 0) {
            return row.profile;
        }
    }
    return defaultProfile;
}

const ToolkitProfile& fallback() {
    return defaultProfile;
}

std::span<const Row> rows() {
    return table;
}

} // namespace skerra::atspi::ToolkitProfiles
