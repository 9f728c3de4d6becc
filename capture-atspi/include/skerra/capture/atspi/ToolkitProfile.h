// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/ToolkitText.h"
#include "skerra/core/WindowCoordinates.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace skerra::atspi {

// How a toolkit answers a range's screen box.
enum class RangeBounds {
    asked,                       // as the toolkit answers it
    endCharactersOfLongerRanges, // two or more characters: from the first and last boxes
    endCharacters,               // every range, one character too: the toolkit answers none
};

// Everything the backend does differently for one toolkit, by where it acts. Each field names
// a behaviour, not a toolkit: the row of a toolkit in `ToolkitProfiles` says which it has, and
// the comment where a field is read says which toolkit version it was measured on and what
// would let it go.
struct ToolkitProfile {
    // The name traces show: "GTK 3", "Qt 5", "Chromium"; "default" for a toolkit with no row.
    std::string_view label = "default";

    struct HitTest {
        // Answers with the direct child under the point, one level per request (GTK).
        bool answersDirectChild = false;
        // Answers with the deepest element under the point, below which nothing answers (Qt).
        bool answersDeepestElement = false;
        // The first answer after a load can be the previous layout's neighbour: asked again
        // (Chromium).
        bool retestAfterLoad = false;
        // An answer of nothing, of a box-less element or of the element asked (a notebook and
        // its hidden pages) is searched among the children instead (GTK).
        bool searchHiddenNotebookPages = false;
    } hitTest;

    struct Geometry {
        // Refuses screen coordinates: boxes and hit tests are relative to the window (GTK 4).
        bool coordinatesRelativeToWindow = false;
        // Where its window coordinates start as a native Wayland client, or everywhere when it
        // counts relative to its window.
        WindowAnchor windowAnchor = WindowAnchor::frame;
        RangeBounds rangeBounds = RangeBounds::asked;
        // A range holding embedded objects is answered with a box reaching beyond them: built
        // from the objects and the text between them instead (Chromium, Gecko).
        bool rangeBoundsAroundEmbeddedObjects = false;
    } geometry;

    struct Text {
        OffsetUnits units = OffsetUnits::codePoints;
        // A container's text holds U+FFFC for each embedded child; it is presented as runs
        // between them (Chromium, Gecko).
        bool embeddedObjectRuns = false;
        // The text runs are leaves of their own with a role of "static" (Chromium).
        bool textRunsAreLeaves = false;
        // No offset at a point: it is searched in the characters' boxes (GTK 4).
        bool offsetAtPointFromCharacterBoxes = false;
        // Plain-text views answer no offset at a point and give each box relative to its own
        // block of text (Qt 5).
        bool offsetsRelativeToTextBlock = false;
        // A selection's text replaces embedded objects by their own text and its range is
        // offered as a marker range (Chromium, Gecko).
        bool selectionAcrossEmbeddedObjects = false;
        // A text leaf's heading level is its parent's (Chromium, Gecko).
        bool leafHeadingFromParent = false;
        // Each text states its language as the text attribute "language" (Chromium, Gecko).
        bool languageAsTextAttribute = false;
    } text;

    struct Tree {
        // Never gives a new object the path of a destroyed one (GTK and Chromium count their
        // objects up; Qt 6 reuses identifiers): what never changes about an object may be
        // remembered by its path.
        bool stablePaths = false;
        // A node's parent lists it among its children: an only child is the one whose parent
        // the node was read to be (Chromium).
        bool onlyChildIsTheChildSeen = false;
        // Lists an object's children, in order, in one Collection request matching every
        // child (Chromium 156, Firefox ESR 153): one request instead of one for the count and
        // one for each child.
        bool childrenInOneRequest = false;
        // Started with the desktop's switch on, publishes only its own window until an
        // assistive technology asks one of its objects for its attributes; then every page
        // appears within 0.1 to 0.3 s (Chromium 156). Asked once per application; it can go
        // once Chromium builds its pages' tree when the switch is on.
        bool pagesPublishedWhenAsked = false;
    } tree;

    struct Focus {
        // Asking for the focused element walks the whole page: it is looked for along the
        // hit element's chain first (Chromium, Gecko).
        bool searchedAlongPage = false;
    } focus;
};

namespace ToolkitProfiles {

// One row of the table: a toolkit by its own name (after aliases) and, where its versions
// behave differently, the prefix of its version ("4."); an empty prefix is the row for every
// other version and for an application that does not state its version.
struct Row {
    std::string_view toolkit;
    std::string_view versionPrefix;
    ToolkitProfile profile;
};

// The profile of a toolkit by the name it reports, matched exactly after the alias table.
// `version` is asked only when the toolkit's versions behave differently.
const ToolkitProfile& profileFor(std::string_view reportedName,
                                 const std::function<std::optional<std::string>()>& version);
// The profile of a toolkit that has no row.
const ToolkitProfile& fallback();
// The table, for tests and documentation.
std::span<const Row> rows();

} // namespace ToolkitProfiles

} // namespace skerra::atspi
