// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ListMarkers.h"

#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

// Checks which lines count as list items and how a bullet is cut from its line. Both tests depend
// on white space after the marker, so a hyphen before a digit stays text. Numbered markers open an
// item too, but only bullets are removed.
TEST(ListMarkers, MarkersThatOpenListItems) {
    struct Case {
        std::u16string_view line;
        bool marker;
    };
    const Case cases[] = {
        {u"\u2022 Read the thermometer", true},
        {u"  \u2013 an indented dash item", true},
        {u"- hyphen item", true},
        {u"12. Twelfth step", true},
        {u"3) third", true},
        {u"b) second choice", true},
        {u"\u2022no space after the bullet", false},
        {u"2026. A year opens the line", false},
        {u"A. Nilsson signed the logbook", false},
        {u"e.g. an abbreviation", false},
        {u"-", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        // Adds the line as readable UTF-8 to a failure, since the rows share one expectation.
        SCOPED_TRACE(Utf16::toUtf8(c.line));
        EXPECT_EQ(ListMarkers::startsWithMarker(c.line), c.marker);
    }
}

TEST(ListMarkers, BulletsAreDroppedNumbersKept) {
    EXPECT_EQ(ListMarkers::withoutBullet(u"\u2022 Leave a note"), u"Leave a note");
    // White space before the bullet and the whole run after it, here two tabs, go with it.
    EXPECT_EQ(ListMarkers::withoutBullet(u" \u25E6\t\tTabbed"), u"Tabbed");
    EXPECT_EQ(ListMarkers::withoutBullet(u"1. First step"), u"1. First step");
    EXPECT_EQ(ListMarkers::withoutBullet(u"-5 degrees at night"), u"-5 degrees at night");
    EXPECT_EQ(ListMarkers::withoutBullet(u""), u"");
    // Writer's HTML import draws its bullets from its symbol font's private-use characters.
    EXPECT_EQ(ListMarkers::withoutBullet(u"\uE008 Improve your chances"), u"Improve your chances");
    // Without a following space even the private-use character is kept as text.
    EXPECT_EQ(ListMarkers::withoutBullet(u"\uE008Improve"), u"\uE008Improve");
}

} // namespace
} // namespace skerra
