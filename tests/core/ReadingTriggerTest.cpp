// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingTrigger.h"

#include <gtest/gtest.h>
#include <optional>

namespace skerra {
namespace {

using Mode = ReadingTrigger::Mode;
using Action = ReadingTrigger::Action;

// Drives the trigger through presses, pins and releases and checks which of read, dismiss or
// nothing comes back. The held mode and the pin are the state carried between calls, so the table
// sets both by hand before one press, while the later tests reach them through calls in order.
// Comparing with a default-constructed trigger shows that a release or reset leaves nothing
// behind.
TEST(ReadingTrigger, PressTable) {
    struct Case {
        std::optional<Mode> heldBefore;
        Mode mode;
        bool readerVisible;
        bool capturePending;
        Action expected;
        std::optional<Mode> heldAfter;
    };
    // In hold mode both flags are ignored and the press reads looping. In toggle mode a visible
    // reader is dismissed even with a capture pending, and a pending capture alone gives no
    // action, yet the mode still becomes held.
    const Case cases[] = {
        {Mode::hold, Mode::toggle, false, false, Action::none(), Mode::hold},
        {Mode::toggle, Mode::hold, true, true, Action::none(), Mode::toggle},
        {std::nullopt, Mode::hold, false, false, Action::read(true), Mode::hold},
        {std::nullopt, Mode::hold, true, true, Action::read(true), Mode::hold},
        {std::nullopt, Mode::toggle, true, false, Action::dismiss(), Mode::toggle},
        {std::nullopt, Mode::toggle, true, true, Action::dismiss(), Mode::toggle},
        {std::nullopt, Mode::toggle, false, true, Action::none(), Mode::toggle},
        {std::nullopt, Mode::toggle, false, false, Action::read(false), Mode::toggle},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The pin starts out true so that clearing it can be seen.
        ReadingTrigger trigger{c.heldBefore, true};
        EXPECT_EQ(trigger.press(c.mode, c.readerVisible, c.capturePending), c.expected)
            << "case " << index;
        EXPECT_EQ(trigger.heldMode, c.heldAfter) << "case " << index;
        // A press that starts a held mode clears the pin; an ignored press keeps it.
        EXPECT_EQ(trigger.pinned, c.heldBefore.has_value()) << "case " << index;
        ++index;
    }
}

TEST(ReadingTrigger, ActionsCompareByKindAndPayload) {
    EXPECT_NE(Action::read(true), Action::read(false));
    EXPECT_NE(Action::none(), Action::dismiss());
    EXPECT_EQ(Action::read(true).kind(), Action::Kind::read);
    EXPECT_TRUE(Action::read(true).looping());
    EXPECT_FALSE(Action::dismiss().looping());
}

TEST(ReadingTrigger, HoldModeReleaseDismissesUnlessPinned) {
    ReadingTrigger trigger;
    EXPECT_EQ(trigger.press(Mode::hold, false, false), Action::read(true));
    // The press before has not been released, so this one is ignored although the reader is now
    // visible.
    EXPECT_EQ(trigger.press(Mode::hold, true, false), Action::none());
    EXPECT_TRUE(trigger.releaseWouldDismiss());
    EXPECT_EQ(trigger.release(), Action::dismiss());
    EXPECT_EQ(trigger, ReadingTrigger{});

    trigger.press(Mode::hold, false, false);
    trigger.pin();
    EXPECT_TRUE(trigger.pinned);
    EXPECT_FALSE(trigger.releaseWouldDismiss());
    // The pin suppresses only the dismissal. The release still clears the held mode, without which
    // the next press would be ignored.
    EXPECT_EQ(trigger.release(), Action::none());
    EXPECT_EQ(trigger, ReadingTrigger{});
}

TEST(ReadingTrigger, ToggleModeReleaseAndStrayCallsDoNothing) {
    ReadingTrigger trigger;
    EXPECT_EQ(trigger.release(), Action::none());
    // Pinning takes effect only while hold mode is held, so neither this call nor the one during
    // toggle mode sets the pin.
    trigger.pin();
    EXPECT_FALSE(trigger.pinned);

    EXPECT_EQ(trigger.press(Mode::toggle, false, false), Action::read(false));
    trigger.pin();
    EXPECT_FALSE(trigger.pinned);
    EXPECT_FALSE(trigger.releaseWouldDismiss());
    EXPECT_EQ(trigger.release(), Action::none());

    trigger.press(Mode::hold, false, false);
    trigger.pin();
    trigger.reset();
    EXPECT_EQ(trigger, ReadingTrigger{});
    EXPECT_EQ(trigger.release(), Action::none());
}

} // namespace
} // namespace skerra
