// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/shortcut/GlobalShortcut.h"

#include "ManualScheduler.h"
#include "skerra/app/shortcut/ShortcutStatus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;

// A window system that grants or refuses as told and lets the test type.
class FakeMonitor final : public ShortcutMonitor {
public:
    // The two answers are separate, so a test can refuse the hot key and grant the chord, or the
    // reverse.
    ShortcutStatus grabStatus = ShortcutStatus::ok;
    ShortcutStatus watchStatus = ShortcutStatus::ok;
    int grabs = 0;
    int watches = 0;
    bool grabbed = false;
    bool watching = false;

    ShortcutStatus grabHotKey() override {
        // Refused attempts count too.
        ++grabs;
        grabbed = grabStatus == ShortcutStatus::ok;
        return grabStatus;
    }
    void releaseHotKey() override { grabbed = false; }
    ShortcutStatus watchModifiers() override {
        ++watches;
        watching = watchStatus == ShortcutStatus::ok;
        return watchStatus;
    }
    void stopWatchingModifiers() override { watching = false; }

    void hotKey(bool pressed) {
        // The handlers are empty before registration and after unregister(); typing then does
        // nothing.
        if (onHotKey) {
            onHotKey(pressed);
        }
    }
    // Reports the whole state after a change, not the key that moved: (true, false) following
    // (true, true) means Alt was let go.
    void modifiers(bool control, bool alt, bool other = false) {
        if (onKeyboardEvent) {
            onKeyboardEvent({KeyboardEvent::Kind::modifiersChanged, control, alt, other, false});
        }
    }
    void key(bool isSpace, bool control, bool alt) {
        if (onKeyboardEvent) {
            onKeyboardEvent({KeyboardEvent::Kind::keyDown, control, alt, false, isSpace});
        }
    }
};

// The shortcut comes after the monitor, the scheduler and the list because it refers to all three;
// it is built last and destroyed first.
class GlobalShortcutTest : public ::testing::Test {
protected:
    FakeMonitor monitor;
    ManualScheduler scheduler;
    // Both callbacks append here, so one list shows the number of presses and releases and their
    // order.
    std::vector<std::string> edges;
    GlobalShortcut shortcut{monitor, scheduler, [this] { edges.push_back("press"); },
                            [this] {
                                edges.push_back("release");
                            }};

    using Edges = std::vector<std::string>;
};

TEST_F(GlobalShortcutTest, HotKeyStrokeIsOnePressAndOneRelease) {
    // The argument says whether holding Control–Alt alone also counts; with false only the hot key
    // does.
    ASSERT_EQ(shortcut.registerShortcut(false), ShortcutStatus::ok);
    monitor.hotKey(true);
    monitor.hotKey(true); // a second down without an up (a repeat the monitor let through)
    monitor.hotKey(false);
    EXPECT_EQ(edges, (Edges{"press", "release"}));
}

TEST_F(GlobalShortcutTest, ChordHeldForTheArmingDelayPressesAndReleasingEitherKeyReleases) {
    ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
    monitor.modifiers(true, false);
    monitor.modifiers(true, true);
    // Virtual time makes the limit exact: nothing after 149 ms, a press at 150 ms.
    scheduler.advanceBy(149ms);
    EXPECT_TRUE(edges.empty());
    scheduler.advanceBy(1ms);
    EXPECT_EQ(edges, (Edges{"press"}));
    // Control goes up while Alt stays down, which is enough to release.
    monitor.modifiers(false, true);
    EXPECT_EQ(edges, (Edges{"press", "release"}));
}

TEST_F(GlobalShortcutTest, ChordReleasedBeforeTheArmingDelayDoesNothing) {
    ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
    monitor.modifiers(true, true);
    scheduler.advanceBy(100ms);
    monitor.modifiers(true, false);
    // Goes well past the 150 ms, so an arming timer left running would show up as a press.
    scheduler.advanceBy(1s);
    EXPECT_TRUE(edges.empty());
}

TEST_F(GlobalShortcutTest, AnotherKeyOrModifierSpoilsTheChordUntilBothAreReleased) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the
        // monitor as an argument.
        void (*spoil)(FakeMonitor&);
    };
    const Case cases[] = {
        {"key",
         [](FakeMonitor& m) {
             m.key(false, true, true);
         }},
        {"shift",
         [](FakeMonitor& m) {
             m.modifiers(true, true, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registering again does not clear this list, so each case has to start it empty.
        edges.clear();
        ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
        monitor.modifiers(true, true);
        c.spoil(monitor);
        // Looks just like a fresh chord. If the spoiling were not remembered, this would arm again
        // and press within the next second.
        monitor.modifiers(true, true); // the spoiling modifier let go, Control–Alt still held
        scheduler.advanceBy(1s);
        EXPECT_TRUE(edges.empty());
        // Once both are up, the chord counts again.
        monitor.modifiers(false, false);
        monitor.modifiers(true, true);
        scheduler.advanceBy(150ms);
        EXPECT_EQ(edges, (Edges{"press"}));

        // Spoiling an active chord releases at once.
        c.spoil(monitor);
        // The "press" is still there from the check above; spoiling adds only the "release".
        EXPECT_EQ(edges, (Edges{"press", "release"}));
        monitor.modifiers(false, false);
    }
}

TEST_F(GlobalShortcutTest, SpaceOnAnArmedChordPressesAndTheChordHoldsAfterSpaceIsUp) {
    ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
    monitor.modifiers(true, true);
    // Still within the 150 ms, so the press that follows has to come from Space and not from the
    // timer.
    scheduler.advanceBy(50ms);
    monitor.key(true, true, true); // the hot key's own Space, as the raw watch sees it
    // The same Space arrives a second time, as the hot key. Together the two reports make one
    // press, and the hot key's up does not end it because the chord is still held.
    monitor.hotKey(true);
    monitor.hotKey(false);
    // Passes the original arming deadline too, which must not add a second press.
    scheduler.advanceBy(1s);
    EXPECT_EQ(edges, (Edges{"press"}));
    monitor.modifiers(true, false);
    EXPECT_EQ(edges, (Edges{"press", "release"}));
}

TEST_F(GlobalShortcutTest, WithoutTheChordControlAltAloneDoesNothing) {
    ASSERT_EQ(shortcut.registerShortcut(false), ShortcutStatus::ok);
    EXPECT_EQ(monitor.watches, 0);
    monitor.modifiers(true, true);
    scheduler.advanceBy(1s);
    EXPECT_TRUE(edges.empty());
}

TEST_F(GlobalShortcutTest, RegisteringAgainReplacesEverythingAndForgetsWhatWasHeld) {
    ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
    monitor.modifiers(true, true); // arming
    // The hot key presses at once, without waiting for the chord that is still arming.
    monitor.hotKey(true);
    ASSERT_EQ(edges, (Edges{"press"}));
    ASSERT_EQ(shortcut.registerShortcut(true), ShortcutStatus::ok);
    EXPECT_TRUE(monitor.grabbed);
    EXPECT_TRUE(monitor.watching);
    // The arming timer of the first registration is gone; otherwise it could press on behalf of a
    // chord already forgotten.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    // No release was reported for the forgotten press, and the next stroke is a fresh one.
    monitor.hotKey(true);
    monitor.hotKey(false);
    // The first "press" is the forgotten one and has no "release" of its own; the other two are
    // the new stroke.
    EXPECT_EQ(edges, (Edges{"press", "press", "release"}));

    ASSERT_EQ(shortcut.registerShortcut(false), ShortcutStatus::ok);
    EXPECT_FALSE(monitor.watching);
    shortcut.unregister();
    EXPECT_FALSE(monitor.grabbed);
    // With the handlers emptied, a late event from the monitor cannot reach the shortcut.
    EXPECT_FALSE(monitor.onHotKey);
    EXPECT_FALSE(monitor.onKeyboardEvent);
}

TEST_F(GlobalShortcutTest, FailuresReportTheFirstFailingStatusAndKeepWhatWorks) {
    monitor.grabStatus = ShortcutStatus::hotKeyExists;
    // The refused hot key does not stop the chord from being watched, as the next steps show.
    EXPECT_EQ(shortcut.registerShortcut(true), ShortcutStatus::hotKeyExists);
    // The chord still reads.
    monitor.modifiers(true, true);
    scheduler.advanceBy(150ms);
    EXPECT_EQ(edges, (Edges{"press"}));
    // Lets the chord go, which adds the first "release" to the list checked at the end.
    monitor.modifiers(false, false);

    monitor.grabStatus = ShortcutStatus::ok;
    monitor.watchStatus = ShortcutStatus::notHandled;
    EXPECT_EQ(shortcut.registerShortcut(true), ShortcutStatus::notHandled);
    // The hot key still reads.
    monitor.hotKey(true);
    monitor.hotKey(false);
    // The first pair came from the chord while the hot key was refused, the second from the hot
    // key while the watch was refused.
    EXPECT_EQ(edges, (Edges{"press", "release", "press", "release"}));
}

} // namespace
} // namespace skerra
