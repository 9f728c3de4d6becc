// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderPanel.h"

#include "ManualScheduler.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/ReaderPlacement.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/reader/SettingsPopover.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

using ScreenGeometry::Screen;

// A key grab that records what the panel asks of it.
class RecordingKeyGrab final : public ReaderKeyGrab {
public:
    // Grabbing cannot fail here. The count goes up even when the keys are already held, so a test
    // can tell a second request from a grab that is still in force.
    bool grab() override {
        grabbed = true;
        ++grabs;
        return true;
    }
    void release() override { grabbed = false; }
    bool isGrabbed() const override { return grabbed; }
    // Public so that a test can clear it directly and imitate a grab lost without the panel's
    // doing; the count of grabs then stays as it was.
    bool grabbed = false;
    int grabs = 0;
};

// Runs a real model and panel against a hand-driven clock, an in-memory store and a fake key grab.
// The passage has nine words with indexes 0 to 8, and its sentences begin at 0 (One), 3 (Four) and
// 7 (Eight); the index checks in the key tests rest on that layout.
class ReaderPanelTest : public ::testing::Test {
protected:
    ReaderPanelTest() {
        auto grab = std::make_unique<RecordingKeyGrab>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // panel receives the grab, so the pointer is for use while the panel lives.
        keys = grab.get();
        panel = std::make_unique<ReaderPanel>(model, scheduler, std::move(grab));
        QObject::connect(&model, &ReadingModel::contextChangeRequested,
                         [this](int steps) { contextSteps.push_back(steps); });
        model.load(u"One two three. Four five six seven. Eight nine.", "Test", false);
    }

    ReaderKeyPress press(ReaderKey key) { return ReaderKeyPress{key}; }

    // Sends a wheel event with its timestamp (ms) to the panel; true when it was consumed.
    bool wheel(unsigned long milliseconds, QPoint pixelDelta, QPoint angleDelta,
               Qt::ScrollPhase phase = Qt::NoScrollPhase) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixelDelta, angleDelta, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        // The event's constructor takes no timestamp, and the scroll timing depends on the gap
        // between events, so the test supplies the time instead of waiting.
        event.setTimestamp(milliseconds);
        QApplication::sendEvent(panel.get(), &event);
        return event.isAccepted();
    }

    // The order of these members matters: the model is built on the store and the scheduler, and
    // the panel on the model. Destruction runs in reverse, so the panel goes before the things it
    // uses.
    ManualScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    RecordingKeyGrab* keys = nullptr;
    std::unique_ptr<ReaderPanel> panel;
    std::vector<int> contextSteps;
};

// The index runs 0, 1, 2 by single words, then Alt+Right goes to 3. Two more words reach 5 (six),
// Alt+Left returns to 3, and a plain Left crosses the sentence boundary back to 2.
TEST_F(ReaderPanelTest, ArrowsMoveByWordAndAltArrowsBySentence) {
    panel->handleKeyPress(press(ReaderKey::right));
    EXPECT_EQ(model.index(), 1);
    // Shift does not block a reader key.
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::right, false, true});
    EXPECT_EQ(model.index(), 2);
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::right, true});
    EXPECT_EQ(model.index(), 3); // "Four"
    panel->handleKeyPress(press(ReaderKey::right));
    panel->handleKeyPress(press(ReaderKey::right));
    EXPECT_EQ(model.index(), 5);
    // Alt+Left in the middle of a sentence goes to its first word.
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::left, true});
    EXPECT_EQ(model.index(), 3);
    panel->handleKeyPress(press(ReaderKey::left));
    EXPECT_EQ(model.index(), 2);
}

TEST_F(ReaderPanelTest, ControlAndSuperPassThrough) {
    // Starting in the middle leaves room on both sides, so a Left or a Right that got through
    // would show as a changed index.
    model.moveWord(4);
    // The fourth and fifth fields are the two modifiers under test. Either one makes the panel
    // leave the key alone, and adding Alt, as in the next press, does not change that.
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::left, false, false, true});
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::left, true, false, true});
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::right, false, false, false, true});
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::space, false, false, true});
    EXPECT_EQ(model.index(), 4);
    EXPECT_FALSE(model.isPlaying());
}

TEST_F(ReaderPanelTest, SpaceTogglesOncePerPressAndNotWhileLooping) {
    panel->handleKeyPress(press(ReaderKey::space));
    EXPECT_TRUE(model.isPlaying());
    ReaderKeyPress repeat{ReaderKey::space};
    repeat.isAutoRepeat = true;
    panel->handleKeyPress(repeat);
    panel->handleKeyPress(repeat);
    EXPECT_TRUE(model.isPlaying());
    // Alt does not block Space, so this press counts as a new toggle and pauses.
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::space, true});
    EXPECT_FALSE(model.isPlaying());

    model.setLooping(true);
    panel->handleKeyPress(press(ReaderKey::space));
    EXPECT_FALSE(model.isPlaying());
}

// Both starting speeds lie 10 inside a limit, 890 below 900 and 70 above 60, so one step is enough
// to end exactly on the limit. Alt makes no difference to the Down key here.
TEST_F(ReaderPanelTest, UpAndDownChangeTheSpeedWithinItsLimits) {
    model.changeSpeed(890);
    panel->handleKeyPress(press(ReaderKey::up));
    EXPECT_EQ(model.wordsPerMinute(), 900);
    model.changeSpeed(70);
    panel->handleKeyPress(ReaderKeyPress{ReaderKey::down, true});
    EXPECT_EQ(model.wordsPerMinute(), 60);
}

TEST_F(ReaderPanelTest, PresentGrabsTheKeysAndEscapeDismissesAndReleasesThem) {
    int dismissals = 0;
    // The handler runs inside the dismissing key press, so its check sees the model at the moment
    // of the signal: presentation must already have been switched off by then.
    QObject::connect(panel.get(), &ReaderPanel::dismissed, [&] {
        // The model hears of it before the controller's clean-up runs.
        EXPECT_FALSE(model.isPresented());
        ++dismissals;
    });
    panel->present(QPointF(400, 300));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(model.isPresented());
    EXPECT_TRUE(keys->grabbed);

    panel->handleKeyPress(press(ReaderKey::escape));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(model.isPresented());
    EXPECT_FALSE(keys->grabbed);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(ReaderPanelTest, PresentTakesTheKeysBackAfterTheUserTurnedAway) {
    panel->present(QPointF(400, 300));
    // The grab gave the keys back by itself (a press elsewhere, typing elsewhere).
    keys->grabbed = false;
    // The panel is still visible at this point, so presenting must ask for the keys again even
    // when there is nothing to show anew. The count of 2 proves the second request.
    panel->present(QPointF(500, 300));
    EXPECT_TRUE(keys->grabbed);
    EXPECT_EQ(keys->grabs, 2);
    panel->dismiss();
}

TEST_F(ReaderPanelTest, SettingsCloseOnEscapeAndOnAPressOutsideThem) {
    panel->present(QPointF(400, 300));
    SettingsPopover& popover = panel->view().popover();
    // The panel installs both callbacks on the grab. They are asserted first because the rest of
    // the test calls them in place of a real grab.
    ASSERT_TRUE(keys->readerWindows);
    ASSERT_TRUE(keys->onPointerPress);
    // Windows are compared by their native ids as plain integers, the form in which the callbacks
    // pass them.
    const auto panelWindow = static_cast<std::uintptr_t>(panel->winId());

    model.setControlsExpanded(true);
    ASSERT_TRUE(popover.isVisible());
    const auto popoverWindow = static_cast<std::uintptr_t>(popover.winId());
    // The comparison includes the order, panel first and settings second. The settings window is
    // listed only while it is open, as the check after Escape shows.
    EXPECT_EQ(keys->readerWindows(), (std::vector<std::uintptr_t>{panelWindow, popoverWindow}));
    // Escape closes the settings, not the reader; the next Escape dismisses.
    panel->handleKeyPress(press(ReaderKey::escape));
    EXPECT_FALSE(popover.isVisible());
    EXPECT_FALSE(model.controlsExpanded());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(keys->readerWindows(), std::vector<std::uintptr_t>{panelWindow});

    // A press in the settings or on the panel keeps them; one outside the reader closes them.
    model.setControlsExpanded(true);
    keys->onPointerPress(popoverWindow);
    keys->onPointerPress(panelWindow);
    EXPECT_TRUE(popover.isVisible());
    // Zero matches neither window id, so it counts as a press outside the reader.
    keys->onPointerPress(0);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_FALSE(model.controlsExpanded());

    // Hiding the reader closes them with it.
    model.setControlsExpanded(true);
    panel->dismiss();
    EXPECT_FALSE(popover.isVisible());
    EXPECT_FALSE(keys->grabbed);
}

// The size follows the issue: 480 by 112 for reading, 360 by 128 for the permission notice and 300
// by 56 for a plain error. The panel is not dismissed in between, so presenting must also resize
// one that is already on screen.
TEST_F(ReaderPanelTest, PresentSizesThePanelForTheIssue) {
    panel->present(QPointF(400, 300));
    EXPECT_EQ(panel->size(), QSize(480, 112));
    model.setIssue(CaptureError::permission);
    panel->present(QPointF(400, 300));
    EXPECT_EQ(panel->size(), QSize(360, 128));
    model.setIssue(CaptureError::tooLarge);
    panel->present(QPointF(400, 300));
    EXPECT_EQ(panel->size(), QSize(300, 56));
    panel->dismiss();
}

TEST_F(ReaderPanelTest, WheelEventsMakeContextStepsWithTheirTimestamps) {
    // Touchpad: two events of 10 pixels 50 ms apart make one step.
    EXPECT_TRUE(wheel(1000, QPoint(0, 10), QPoint(0, 10)));
    // The second event brings the sum to 20 pixels, the amount of one step. The later gestures are
    // a second apart, so no amount or waiting time carries over between them.
    EXPECT_TRUE(wheel(1050, QPoint(0, 10), QPoint(0, 10)));
    EXPECT_EQ(contextSteps, std::vector<int>{1});
    // A classic wheel notch scrolls three lines: three blocks.
    EXPECT_TRUE(wheel(2000, QPoint(), QPoint(0, 120)));
    // Momentum after the fingers left is swallowed.
    EXPECT_TRUE(wheel(3000, QPoint(0, 400), QPoint(0, 400), Qt::ScrollMomentum));
    EXPECT_TRUE(wheel(4000, QPoint(), QPoint(0, -120)));
    // The expected steps use Qt's own setting for lines per notch, which can differ between
    // desktops. The momentum event adds no entry although it was consumed.
    EXPECT_EQ(contextSteps, (std::vector<int>{1, QApplication::wheelScrollLines(),
                                              -QApplication::wheelScrollLines()}));
}

TEST_F(ReaderPanelTest, WheelOverAnErrorNoticeIsNotConsumed) {
    model.setIssue(CaptureError::unavailable);
    // With a notice in place of a passage there is no context to widen, so the event must stay
    // unaccepted and no step may be requested.
    EXPECT_FALSE(wheel(1000, QPoint(), QPoint(0, 120)));
    EXPECT_TRUE(contextSteps.empty());
}

// One row of the placement table. The name becomes part of the test's name, so it must be unique
// and hold just letters, digits and underscores.
struct PlacementCase {
    std::string name;
    Point pointer;
    // Empty means the reading panel; a value selects the size of the matching notice.
    std::optional<CaptureError> issue;
    std::vector<Screen> screens;
    // An index into the screens, used when the pointer is on none of them. With an empty list it
    // refers to nothing and the fallback frame applies.
    std::size_t mainScreen;
    Rect expected;
};

class ReaderPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ReaderPlacementTest, PlacesThePanelNearThePointer) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(ReaderPlacement::frame(c.pointer, c.issue, c.screens, c.mainScreen), c.expected);
}

// The second rectangle leaves out a strip of 25 points along the top of the first: 25 + 875 = 900.
const Screen laptop{{0, 0, 1440, 900}, {0, 25, 1440, 875}};
// Adjoins the laptop's right edge at 1440 and reaches 300 points lower, so a point such as (1000,
// 1100) lies on neither screen.
const Screen wide{{1440, 0, 1920, 1200}, {1440, 0, 1920, 1200}};

// Centring gives x = 720 - 480 / 2 = 480, and the gap gives y = 400 + 24 = 424. Above the pointer,
// y = 850 - 24 - 112 = 714. A margin of 16 limits x to 1440 - 480 - 16 = 944 on the laptop, and
// shrinks the panel on the 300 by 100 screen to 268 by 68.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderPlacementTest,
    ::testing::Values(
        // Top edge 24 points below the pointer, centred on it.
        PlacementCase{"BelowThePointer", {720, 400}, {}, {laptop}, 0, {480, 424, 480, 112}},
        // 50 points above the bottom: the panel goes above the pointer.
        PlacementCase{"AboveNearTheBottom", {720, 850}, {}, {laptop}, 0, {480, 714, 480, 112}},
        PlacementCase{"PinnedToTheLeftMargin", {0, 400}, {}, {laptop}, 0, {16, 424, 480, 112}},
        PlacementCase{"PinnedToTheRightMargin", {1439, 400}, {}, {laptop}, 0, {944, 424, 480, 112}},
        PlacementCase{"OnTheScreenUnderThePointer",
                      {2400, 600},
                      {},
                      {laptop, wide},
                      0,
                      {2160, 624, 480, 112}},
        // Between the screens (below the laptop, left of the wide one): the main screen.
        PlacementCase{"OutsideEveryScreenUsesTheMainOne",
                      {1000, 1100},
                      {},
                      {laptop, wide},
                      1,
                      {1456, 964, 480, 112}},
        PlacementCase{"PermissionNotice",
                      {720, 400},
                      CaptureError::permission,
                      {laptop},
                      0,
                      {540, 424, 360, 128}},
        PlacementCase{"ErrorNotice",
                      {720, 400},
                      CaptureError::protectedField,
                      {laptop},
                      0,
                      {570, 424, 300, 56}},
        PlacementCase{"NoScreenUsesTheFallbackFrame", {720, 400}, {}, {}, 0, {480, 424, 480, 112}},
        PlacementCase{"SmallScreenShrinksThePanel",
                      {150, 50},
                      {},
                      {Screen{{0, 0, 300, 100}, {0, 0, 300, 100}}},
                      0,
                      {16, 16, 268, 68}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.name; });

} // namespace
} // namespace skerra
