// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ShortcutSources.h"

#include "skerra/core/ModifierChord.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

using Source = ShortcutSources::Source;
using Transition = ShortcutSources::Transition;

// Checks that two input sources for one shortcut are merged into a single press and a single
// release. Each call sets one source as held or not, and a transition is reported only when the
// combined state changes. The chord test feeds the outcome of a modifier chord into the same
// merging, and the last test covers which key combination belongs to the space shortcut.
TEST(ShortcutSources, PressWhenTheFirstSourceStartsReleaseWhenTheLastEnds) {
    struct Step {
        Source source;
        bool held;
        Transition expected;
        bool heldAfter;
    };
    const Step steps[] = {
        {Source::hotKey, false, Transition::none, false},
        {Source::hotKey, true, Transition::press, true},
        {Source::hotKey, true, Transition::none, true},
        {Source::modifierChord, true, Transition::none, true},
        {Source::hotKey, false, Transition::none, true},
        {Source::modifierChord, false, Transition::release, false},
        {Source::modifierChord, true, Transition::press, true},
        {Source::modifierChord, false, Transition::release, false},
        {Source::modifierChord, false, Transition::none, false},
    };
    // One object runs through all the steps, so each row depends on the rows before it and their
    // order matters.
    ShortcutSources sources;
    int index = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(sources.set(step.source, step.held), step.expected) << "step " << index;
        EXPECT_EQ(sources.isHeld(), step.heldAfter) << "step " << index;
        ++index;
    }
}

TEST(ShortcutSources, HotKeyOnAnActiveChordGivesOnePressAndReleasesWithTheChord) {
    ModifierChord chord;
    ShortcutSources sources;
    chord.flagsChanged(true, true, false);
    // The rest of the test assumes an active chord, so it stops here if activation fails.
    ASSERT_TRUE(chord.activate());
    EXPECT_EQ(sources.set(Source::modifierChord, true), Transition::press);
    // Space pressed and released on top of the held chord.
    EXPECT_EQ(sources.set(Source::hotKey, true), Transition::none);
    // The hot key ends while the chord is still held, so no release may be reported yet.
    EXPECT_EQ(sources.set(Source::hotKey, false), Transition::none);
    // Letting go of Control ends the chord and with it the shortcut.
    ASSERT_EQ(chord.flagsChanged(false, true, false), ModifierChord::Action::release);
    EXPECT_EQ(sources.set(Source::modifierChord, false), Transition::release);
}

TEST(ShortcutSources, SpaceShortcutNeedsSpaceControlAndAlt) {
    // The three bits run through all eight combinations, and only 7 has space, Control and Alt set
    // together.
    for (int bits = 0; bits < 8; ++bits) {
        const bool isSpace = (bits & 1) != 0;
        const bool control = (bits & 2) != 0;
        const bool option = (bits & 4) != 0;
        EXPECT_EQ(ShortcutSources::belongsToSpaceShortcut(isSpace, control, option), bits == 7)
            << bits;
    }
}

} // namespace
} // namespace skerra
