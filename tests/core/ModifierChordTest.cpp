// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ModifierChord.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

using State = ModifierChord::State;
using Action = ModifierChord::Action;

// Checks the state machine behind a Control and Alt chord, which moves between idle, armed, active
// and blocked. Each call changes the chord's state and most return the action the caller has to
// carry out. Tables cover single transitions from a given state, and the later tests run whole
// sequences. Holding both keys alone arms the chord, activate makes an armed chord active, and
// another modifier or a key press blocks it until Control or Alt is let go.
TEST(ModifierChord, FlagsChangedTable) {
    struct Case {
        State before;
        bool control;
        bool option;
        bool other;
        State after;
        Action action;
    };
    const Case cases[] = {
        // Control or Alt let go: idle, releasing only an active chord.
        {State::idle, false, false, false, State::idle, Action::cancel},
        {State::armed, true, false, false, State::idle, Action::cancel},
        {State::active, false, true, false, State::idle, Action::release},
        {State::active, false, false, true, State::idle, Action::release},
        {State::blocked, true, false, true, State::idle, Action::cancel},
        // Another modifier on top of Control and Alt spoils the chord.
        {State::idle, true, true, true, State::blocked, Action::cancel},
        {State::armed, true, true, true, State::blocked, Action::cancel},
        {State::active, true, true, true, State::blocked, Action::release},
        {State::blocked, true, true, true, State::blocked, Action::cancel},
        // Control and Alt alone.
        {State::idle, true, true, false, State::armed, Action::arm},
        {State::armed, true, true, false, State::armed, Action::none},
        {State::active, true, true, false, State::active, Action::none},
        {State::blocked, true, true, false, State::blocked, Action::none},
    };
    for (const Case& c : cases) {
        // The state is set directly, so each row tests one transition without depending on the
        // calls that would lead there.
        ModifierChord chord{c.before};
        const Action action = chord.flagsChanged(c.control, c.option, c.other);
        EXPECT_EQ(chord.state, c.after)
            << static_cast<int>(c.before) << c.control << c.option << c.other;
        EXPECT_EQ(action, c.action)
            << static_cast<int>(c.before) << c.control << c.option << c.other;
    }
}

// A key press blocks an armed or active chord but leaves an idle one alone. Only an armed chord
// can be activated.
TEST(ModifierChord, KeyPressAndActivateTable) {
    struct Case {
        State before;
        State afterKey;
        Action keyAction;
        bool activates;
    };
    const Case cases[] = {
        {State::idle, State::idle, Action::none, false},
        {State::armed, State::blocked, Action::cancel, true},
        {State::active, State::blocked, Action::release, false},
        {State::blocked, State::blocked, Action::cancel, false},
    };
    for (const Case& c : cases) {
        ModifierChord pressed{c.before};
        EXPECT_EQ(pressed.keyPressed(), c.keyAction) << static_cast<int>(c.before);
        EXPECT_EQ(pressed.state, c.afterKey) << static_cast<int>(c.before);

        // Uses a second chord, because keyPressed may already have changed the state of the first.
        ModifierChord activated{c.before};
        EXPECT_EQ(activated.activate(), c.activates) << static_cast<int>(c.before);
        // A refused activation must leave the state as it was.
        EXPECT_EQ(activated.state, c.activates ? State::active : c.before)
            << static_cast<int>(c.before);
    }
}

TEST(ModifierChord, ShiftSpoilsTheChordUntilControlOrAltIsReleased) {
    ModifierChord chord;
    EXPECT_EQ(chord.flagsChanged(true, true, false), Action::arm);
    EXPECT_EQ(chord.flagsChanged(true, true, true), Action::cancel);
    EXPECT_EQ(chord.state, State::blocked);
    // Letting go of Shift alone does not arm the chord again: it stays blocked while Control and
    // Alt are both held.
    EXPECT_EQ(chord.flagsChanged(true, true, false), Action::none);
    EXPECT_FALSE(chord.activate());
    EXPECT_EQ(chord.state, State::blocked);
    EXPECT_EQ(chord.flagsChanged(false, true, false), Action::cancel);
    EXPECT_EQ(chord.state, State::idle);
    // Pressed again, the chord arms afresh.
    EXPECT_EQ(chord.flagsChanged(true, true, false), Action::arm);
}

// The release comes with the key press. Letting go of Control afterwards gives cancel, because the
// chord is by then blocked and no longer active.
TEST(ModifierChord, ActiveChordSpoiledByAKeyReleasesOnlyOnce) {
    ModifierChord chord;
    chord.flagsChanged(true, true, false);
    // Activation needs the armed state set by the call before, and the rest of the test makes
    // sense only if it succeeds.
    ASSERT_TRUE(chord.activate());
    EXPECT_EQ(chord.keyPressed(), Action::release);
    EXPECT_EQ(chord.state, State::blocked);
    EXPECT_EQ(chord.flagsChanged(false, true, false), Action::cancel);
    EXPECT_EQ(chord.state, State::idle);
}

} // namespace
} // namespace skerra
