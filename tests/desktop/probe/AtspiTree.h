// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The raw libatspi steps of reading the element under a point: the application of a process,
// its window containing the point, the descent through get_accessible_at_point, and the
// element that carries the text. Coordinates are X11 screen coordinates throughout.

#include "skerra/capture/atspi/AtspiHandles.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace skerra::atspi {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

struct Descent {
    AccessiblePtr element; // the deepest element the hit test reached
    int depth = 0;         // hit-test steps below the window
};

namespace AtspiTree {

// The application (a child of the AT-SPI desktop) whose process is `processID`.
AccessiblePtr applicationOfProcess(pid_t processID);

// The showing top-level of `application` whose extents contain the point.
AccessiblePtr windowAt(AtspiAccessible* application, int x, int y);

// Asks get_accessible_at_point level by level until it answers nothing or the same element.
// An answer without usable extents (hidden notebook pages report -1) is replaced by the child
// containing the point. `askTwice` repeats each request and keeps the second answer, for
// toolkits whose first answer after a load can be a neighbour.
Descent descend(AtspiAccessible* window, int x, int y, bool askTwice);

// The element itself when it implements Text, else its nearest ancestor (two levels at most)
// that does: Qt answers a QTextEdit hit with its viewport, which carries no text.
AccessiblePtr textOwner(AtspiAccessible* element);

std::optional<ScreenRect> extents(AtspiAccessible* element);
std::optional<std::string> text(AtspiAccessible* element);
// The element's text with the text of each embedded object (the child a U+FFFC stands for, in
// order) read into its place, `levels` of embedding deep: what a web paragraph with a link
// reads as. The text as `text` reads it when it has no such marks.
std::optional<std::string> textWithEmbeddedObjects(AtspiAccessible* element, int levels = 3);
std::optional<int> offsetAtPoint(AtspiAccessible* element, int x, int y);
// The box of the characters [start, end) (AT-SPI offsets) in the coordinates asked for;
// absent when the application refuses them (GTK 4 refuses screen coordinates).
std::optional<ScreenRect> rangeExtents(AtspiAccessible* element, int start, int end,
                                       AtspiCoordType coordinates);
// The screen box of the character at `offset`, kept when it has a width but no height.
std::optional<ScreenRect> characterBox(AtspiAccessible* element, int offset);
std::string roleName(AtspiAccessible* element);
std::string name(AtspiAccessible* element);
std::string toolkitName(AtspiAccessible* element);
bool isChromium(AtspiAccessible* element);

// The deepest showing element below `root` whose text (or name, when it has no text) contains
// `needle`, after the first `skip` such elements, visiting at most `budget` elements.
AccessiblePtr findText(AtspiAccessible* root, std::string_view needle, int skip = 0,
                       int budget = 20000);

// The deepest showing element below `root` whose accessible name is exactly `accessibleName`.
AccessiblePtr findNamed(AtspiAccessible* root, std::string_view accessibleName, int budget = 20000);

// Calls `visit` for `root` and every showing element below it, parents before children.
void visitShowing(AtspiAccessible* root,
                  const std::function<void(AtspiAccessible*, int depth)>& visit,
                  int budget = 20000);

} // namespace AtspiTree
} // namespace skerra::atspi
