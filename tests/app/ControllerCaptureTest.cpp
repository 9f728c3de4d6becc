// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerTestSupport.h"

#include <functional>

namespace skerra::testing {
namespace {

using Events = std::vector<std::string>;

class ControllerCaptureTest : public ControllerHarness {};

TEST_F(ControllerCaptureTest, StartUpBuildsTheMenuAndEndsWithTheWelcomeSample) {
    const QList<QAction*> items = app->menu()->actions();
    std::vector<std::string> titles;
    for (const QAction* item : items) {
        titles.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Read under pointer in 2 seconds", "Read at text cursor", "Try sample",
                          "Read clipboard", "Copy last passage", "Push to read",
                          "Hold Control–Alt only", "Word tick", "-", "Enable Accessibility…",
                          "Make Chromium and Electron Apps Readable", "Undo Readable App Entries",
                          "Record capture diagnostics (saves read text)", "Open capture logs",
                          "Third-party notices", "-", "Quit Skerra"}));
    // The indexes count separators: 5 is "Push to read", 6 "Hold Control–Alt only", 7 "Word tick"
    // and, past the separator at 8, 12 is the diagnostics entry. An entry added higher up shifts
    // them.
    EXPECT_FALSE(items[5]->isChecked());
    EXPECT_FALSE(items[6]->isChecked());
    EXPECT_TRUE(items[7]->isChecked());
    EXPECT_FALSE(items[12]->isChecked());
    EXPECT_EQ(app->trayToolTip().toStdString(), "Skerra · Control–Alt–Space");

    EXPECT_EQ(desktop.events, (Events{"presented: Sample"}));
    EXPECT_TRUE(QString::fromStdU16String(source()).endsWith(
        u"point at a paragraph and press Control, Alt and Space."));
    EXPECT_FALSE(model().isPlaying()); // the sample waits for Space
}

TEST_F(ControllerCaptureTest, AFailedShortcutIsAlertedBeforeTheSample) {
    // The harness has already started a controller, so this one is dropped and its events cleared.
    // The failing status has to be set before `start()`, which is when the alert is raised.
    app.reset();
    desktop.events.clear();
    monitor.grabStatus = ShortcutStatus::hotKeyExists;
    start();
    // Comparing the whole list checks the order as well: the alert comes first, and the sample is
    // still presented after it.
    EXPECT_EQ(desktop.events,
              (Events{"alert: A reading shortcut is unavailable", "presented: Sample"}));
    // The menu still captures.
    app->delayedCapture();
    scheduler.advanceBy(2s);
    EXPECT_EQ(capture.requests.size(), 1U);
}

TEST_F(ControllerCaptureTest, APressCapturesAtThePointerAndPlaysAfterTheStartDelay) {
    monitor.press(); // the sample is visible: the press dismisses it
    monitor.release();
    EXPECT_FALSE(reader->isVisible());
    monitor.press(); // now reads
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_TRUE(app->isCapturing());
    // The capture point and the pointer use different coordinates: the harness's desktop adds 1000
    // to each axis, so a pointer at (300, 200) is captured at (1300, 1200). The panel is later
    // placed with the unshifted pair.
    EXPECT_EQ(capture.last().request.point, (Point{1300, 1200}));
    EXPECT_GE(tick.prepared, 1);

    desktop.pointer = {999, 999}; // the panel goes where the pointer was at the request
    capture.answer(0, passage(u"One two three.", 3, "paragraph stack"));
    EXPECT_EQ(QString::fromStdU16String(source()), "One two three.");
    EXPECT_EQ(model().sourceName(), "gedit");
    EXPECT_EQ(model().scope(), ReadingScope::context);
    EXPECT_EQ(model().contextBlockCount(), 3);
    EXPECT_EQ(reader->presentedAt.back(), (Point{300, 200}));
    ASSERT_EQ(outline.shown.size(), 1U);
    EXPECT_EQ(outline.shown[0], (Rect{10, 20, 200, 40}));
    EXPECT_FALSE(app->isCapturing());

    // The two steps pin the start delay at exactly 350 ms: still waiting at 349, playing one
    // millisecond later.
    scheduler.advanceBy(349ms);
    EXPECT_FALSE(model().isPlaying());
    scheduler.advanceBy(1ms);
    EXPECT_TRUE(model().isPlaying());
}

// The second press falls between request and answer, so it neither starts a second capture nor
// cancels the first. Once the passage is shown, a press means dismissal again, which is why the
// request count stays at 1 to the end.
TEST_F(ControllerCaptureTest, APressWhileCapturingDoesNothingAndTheNextOneDismisses) {
    reader->escape();
    monitor.press();
    monitor.release();
    monitor.press();
    monitor.release();
    EXPECT_EQ(capture.requests.size(), 1U);
    capture.answer(0, passage(u"Words here."));
    monitor.press();
    EXPECT_FALSE(reader->isVisible());
    EXPECT_EQ(capture.requests.size(), 1U);
}

TEST_F(ControllerCaptureTest, AnswersAfterADismissalOrANewerRequestShowNothing) {
    reader->escape();
    monitor.press();
    monitor.release();
    // Counted before the dismissal, so that any later presentation, whatever its content, would
    // show up as a difference.
    const auto before = reader->presentedAt.size();
    reader->escape(); // dismissal while the capture runs
    EXPECT_TRUE(capture.requests[0].token->isCancelled());
    EXPECT_FALSE(app->isCapturing());
    // The same request is answered twice, once with a passage and once with an error, since a
    // stale failure must stay as quiet as a stale success.
    capture.answer(0, passage(u"Too late."));
    capture.answer(0, CaptureError::unavailable);
    EXPECT_EQ(reader->presentedAt.size(), before);
    EXPECT_TRUE(outline.shown.empty());
    EXPECT_NE(QString::fromStdU16String(source()), "Too late.");

    // The sample and the clipboard are newer requests too.
    monitor.press();
    monitor.release();
    app->showSample();
    // Index 1 is the second press's request, which the sample has just replaced.
    capture.answer(1, passage(u"Also too late."));
    EXPECT_EQ(model().sourceName(), "Sample");
}

// Every path that cancels an outstanding capture ends it: the cancelled capture's late
// answer is stale and must not be what clears `isCapturing`, or the scope and context
// controls of the passage shown meanwhile stay dead.
TEST_F(ControllerCaptureTest, EveryPathThatCancelsACaptureEndsIt) {
    // `showsPassage` picks the proof that capturing has ended: a path that leaves a passage on
    // screen is checked through its scope controls, the others through a new press.
    struct Path {
        const char* name;
        std::function<void()> cancel;
        bool showsPassage;
    };
    const Path paths[] = {
        {"sample", [this] { app->showSample(); }, true},
        {"clipboard",
         [this] {
             desktop.clipboard = QStringLiteral("Copied first. Copied second.");
             app->readClipboard();
         },
         true},
        {"dismissal", [this] { reader->escape(); }, false},
        {"delayed capture", [this] { app->delayedCapture(); }, false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Clears what the round before left, be it a passage or a capture still running, so that
        // the next press starts a capture instead of dismissing or being ignored.
        reader->escape();
        monitor.press();
        monitor.release();
        // Requests pile up over the rounds, so the index of this round's capture is taken from the
        // count just after its press.
        const std::size_t pending = capture.requests.size() - 1;
        ASSERT_TRUE(app->isCapturing());

        path.cancel();
        EXPECT_TRUE(capture.requests[pending].token->isCancelled());
        EXPECT_FALSE(app->isCapturing());
        capture.answer(pending, passage(u"Too late."));
        // Checked again after the late answer, which must not bring the capturing state back
        // either.
        EXPECT_FALSE(app->isCapturing());
        EXPECT_NE(QString::fromStdU16String(source()), "Too late.");
        if (path.showsPassage) {
            model().requestScopeChange(-1);
            EXPECT_EQ(model().scope(), ReadingScope::sentence);
            model().requestContextChange(1); // back to the whole passage
            EXPECT_NE(model().scope(), ReadingScope::sentence);
        } else {
            monitor.press(); // reads again instead of being taken for a press while capturing
            monitor.release();
            // With `pending` as the index of the cancelled request, the count was `pending` + 1,
            // and the new press adds one. In the dismissal round `pending` is 2 and the count
            // becomes 4. In the delayed round the press also replaces the waiting capture, which
            // never fires because no time passes.
            EXPECT_EQ(capture.requests.size(), pending + 2);
            EXPECT_TRUE(app->isCapturing());
        }
    }
}

TEST_F(ControllerCaptureTest, DismissingBeforePlaybackStartsLeavesThePassageUnstarted) {
    reader->escape();
    readPassage(u"Loaded but never started.");
    // 200 ms is inside the 350 ms start delay, so the escape lands while the start is still
    // pending. The further second runs well past it, and a start that was not called off would
    // show as playing.
    scheduler.advanceBy(200ms);
    reader->escape();
    scheduler.advanceBy(1s);
    EXPECT_FALSE(model().isPlaying());
    EXPECT_EQ(QString::fromStdU16String(source()), "Loaded but never started.");
}

TEST_F(ControllerCaptureTest, FailuresShowTheirIssueAndRunningOutOfTimeShowsUnavailable) {
    // `answer` is what the capture reports and `issue` what the reader is told. They differ only
    // for a timeout, which has no issue of its own.
    struct Case {
        CaptureAnswer answer;
        CaptureError issue;
    };
    const Case cases[] = {
        {CaptureError::permission, CaptureError::permission},
        {CaptureError::protectedField, CaptureError::protectedField},
        {CaptureRetryError::timedOut, CaptureError::unavailable},
    };
    for (const Case& c : cases) {
        reader->escape();
        monitor.press();
        monitor.release();
        // The stop count grows over the rounds, so each failure is measured against the count just
        // before its answer.
        const int stopsBefore = tick.stopped;
        capture.answer(capture.requests.size() - 1, c.answer);
        EXPECT_EQ(model().issue(), c.issue);
        EXPECT_EQ(model().sourceName(), "Skerra");
        EXPECT_TRUE(reader->isVisible());
        EXPECT_GT(tick.stopped, stopsBefore);
        EXPECT_FALSE(app->isCapturing());
    }
}

TEST_F(ControllerCaptureTest, ADiagnosedFailureNamesTheApplicationStaysAndOffersItsStep) {
    // Collects what the signal carries, to show that the name filled in by the controller, and not
    // the empty one from the capture, goes out with the process identifier.
    std::vector<std::pair<std::int32_t, QString>> asked;
    QObject::connect(
        app.get(), &Controller::makeReadableRequested,
        [&](std::int32_t processID, const QString& name) { asked.emplace_back(processID, name); });
    reader->escape();
    monitor.press();
    monitor.release();
    // The capture could not name the application: its process does.
    capture.answer(
        capture.requests.size() - 1,
        CaptureFailure(CaptureError::unavailable,
                       ApplicationDiagnosis{ApplicationDiagnosis::Kind::makeReadable, 42, ""}));
    ASSERT_TRUE(model().diagnosis().has_value());
    EXPECT_EQ(model().diagnosis()->name, "gedit");
    EXPECT_EQ(model().issue(), CaptureError::unavailable);
    // It asks the user to do something: no notice timer takes it away.
    scheduler.advanceBy(10s);
    EXPECT_TRUE(reader->isVisible());
    // Taking the offered step also closes the panel, so the next press captures instead of
    // dismissing.
    reader->actions.makeReadable();
    EXPECT_FALSE(reader->isVisible());
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].first, 42);
    EXPECT_EQ(asked[0].second, QStringLiteral("gedit"));

    // A plain failure shows the plain notice, which goes by itself.
    monitor.press();
    monitor.release();
    capture.answer(capture.requests.size() - 1, CaptureError::unavailable);
    EXPECT_FALSE(model().diagnosis().has_value());
    // The same ten seconds that left the diagnosed notice standing take the plain one away.
    scheduler.advanceBy(10s);
    EXPECT_FALSE(reader->isVisible());
    // The next passage clears the diagnosis with the issue.
    readPassage(u"Read at last.");
    EXPECT_FALSE(model().issue().has_value());
    EXPECT_FALSE(model().diagnosis().has_value());

    // Read while held, the notice outlasts the release of the keys.
    reader->escape();
    // Set before the press, so that this capture counts as held. With holding on, a release would
    // otherwise dismiss the panel, as `ControllerHoldTest` shows.
    model().setPushToReadEnabled(true);
    monitor.press();
    capture.answer(
        capture.requests.size() - 1,
        CaptureFailure(CaptureError::unavailable,
                       ApplicationDiagnosis{ApplicationDiagnosis::Kind::restartOnce, 42, "gedit"}));
    monitor.release();
    EXPECT_TRUE(reader->isVisible());
}

TEST_F(ControllerCaptureTest, TheSourceIsNamedByItsAccessibleNameThenItsProcess) {
    struct Case {
        std::u16string accessibleName;
        std::int32_t processID;
        const char* sourceName;
    };
    // Process 42 runs "gedit" (the fake desktop's process name).
    const Case cases[] = {
        {u"LibreOffice", 42, "LibreOffice"},
        {u"", 42, "gedit"},
        {u"  ", 42, "gedit"},
        {u"", 7, "Text"},
    };
    reader->escape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceName);
        monitor.press();
        monitor.release();
        CapturedText text = captured(u"Some words.", Rect{}, c.processID, "paragraph", 1);
        text.applicationName = c.accessibleName;
        capture.answer(capture.requests.size() - 1, text);
        EXPECT_EQ(model().sourceName(), c.sourceName);
        // Hides the passage, or the next round's press would dismiss it and leave no new request
        // to answer.
        reader->escape();
    }
}

TEST_F(ControllerCaptureTest, DelayedCaptureReadsThePointerAfterTwoSecondsUnlessReplaced) {
    app->delayedCapture();
    EXPECT_FALSE(reader->isVisible());
    // Moved after the call, so the point requested at the end proves that the pointer is read when
    // the delay runs out, not when the entry is chosen.
    desktop.pointer = {50, 60};
    scheduler.advanceBy(1999ms);
    EXPECT_TRUE(capture.requests.empty());
    scheduler.advanceBy(1ms);
    ASSERT_EQ(capture.requests.size(), 1U);
    EXPECT_EQ(capture.last().request.point, (Point{1050, 1060}));

    reader->escape();
    app->delayedCapture();
    monitor.press(); // a press in between replaces the pending capture
    scheduler.advanceBy(3s);
    // One request from the first delayed capture and one from the press. A third would mean that
    // the replaced delay still fired within the three seconds.
    EXPECT_EQ(capture.requests.size(), 2U);
}

TEST_F(ControllerCaptureTest, QuittingCancelsTheCaptureAndUnregisters) {
    reader->escape();
    monitor.press();
    // `quit()` asks the desktop to end the application; the cancelled token and the emptied
    // shortcut handler are checked only after `shutdown()`.
    app->quit();
    EXPECT_EQ(desktop.quits, 1);
    app->shutdown();
    EXPECT_TRUE(capture.requests[0].token->isCancelled());
    EXPECT_FALSE(app->isCapturing());
    EXPECT_FALSE(monitor.onHotKey);
}

// Passing true to the harness starts it with push to read on: a press reads while the keys are
// down and their release dismisses. The first press therefore captures here without an escape
// before it.
class ControllerHoldTest : public ControllerHarness {
protected:
    ControllerHoldTest()
        : ControllerHarness(true) {}
};

TEST_F(ControllerHoldTest, ReleasingBeforeTheAnswerDismissesAndShowsNothing) {
    monitor.press();
    ASSERT_EQ(capture.requests.size(), 1U);
    // The generation is compared with its value before the release, as only its growth matters: a
    // dismissal moves it on even when no passage has been shown.
    const auto g = app->generation();
    monitor.release();
    EXPECT_GT(app->generation(), g);
    EXPECT_TRUE(capture.requests[0].token->isCancelled());
    capture.answer(0, passage(u"Never shown."));
    EXPECT_FALSE(reader->isVisible());
}

TEST_F(ControllerHoldTest, ANewPressReplacesTheCaptureAndOnlyItsAnswerEndsCapturing) {
    monitor.press();
    monitor.release(); // dismisses before the answer
    monitor.press();   // and reads anew
    ASSERT_EQ(capture.requests.size(), 2U);
    EXPECT_TRUE(capture.requests[0].token->isCancelled());
    // The old request is answered while the new one is still open. Its answer must be dropped
    // without clearing the capturing state, which now belongs to request 1.
    capture.answer(0, passage(u"Stale words."));
    EXPECT_TRUE(app->isCapturing());
    capture.answer(1, passage(u"Fresh words. Second sentence."));
    EXPECT_FALSE(app->isCapturing());
    EXPECT_EQ(QString::fromStdU16String(source()), "Fresh words. Second sentence.");
}

TEST_F(ControllerHoldTest, HoldingReadsLoopingAndOpeningTheControlsPins) {
    monitor.press();
    capture.answer(0, passage(u"Looping words."));
    EXPECT_TRUE(model().isLooping());
    // 100 ms is enough here, well short of the 350 ms that toggle mode waits before it plays.
    scheduler.advanceBy(100ms);
    EXPECT_TRUE(model().isPlaying());
    // Opening the controls turns the held reading into one that stays: looping stops at once, and
    // the release that follows no longer dismisses.
    model().setControlsExpanded(true);
    EXPECT_FALSE(model().isLooping());
    monitor.release();
    EXPECT_TRUE(reader->isVisible());
}

// A compositor that tells presses but no releases (KWin): the release it reports with each
// press must not end the reading, whatever the preference says, and holding is not offered.
TEST_F(ControllerHoldTest, WithoutReleasesTheShortcutTogglesAndHoldingIsNotOffered) {
    // Whether releases are reported has to be settled before `start()`, so the harness's first
    // controller is dropped and a new one built.
    app.reset();
    shortcutReleases = false;
    start();
    EXPECT_FALSE(menuItem(QStringLiteral("Push to read"))->isVisible());
    EXPECT_FALSE(menuItem(QStringLiteral("Hold Control–Alt only"))->isVisible());
    monitor.press(); // the sample is visible: the press dismisses it, as in toggle mode
    monitor.release();
    EXPECT_FALSE(reader->isVisible());
    readPassage(u"Toggled words. Second sentence.");
    EXPECT_TRUE(reader->isVisible());
    // Push to read is still the stored preference, yet the passage does not loop, since without
    // releases nothing would end a held reading.
    EXPECT_FALSE(model().isLooping());
    monitor.press();
    monitor.release();
    EXPECT_FALSE(reader->isVisible());
}

TEST_F(ControllerHoldTest, ModeChangesReRegisterAndUpdateMarksAndTooltip) {
    EXPECT_FALSE(monitor.watching);
    QAction* modifierOnly = menuItem(QStringLiteral("Hold Control–Alt only"));
    // Goes through the menu entry rather than the model, so that its mark, the model, the key
    // watching and the tooltip are all seen to follow from one click.
    modifierOnly->trigger();
    EXPECT_TRUE(model().modifierOnlyEnabled());
    EXPECT_TRUE(model().pushToReadEnabled());
    EXPECT_TRUE(modifierOnly->isChecked());
    EXPECT_TRUE(monitor.watching);
    EXPECT_EQ(app->trayToolTip().toStdString(), "Skerra · hold Control–Alt");
    EXPECT_FALSE(reader->isVisible());
    // The sample's closing words depend on the mode, so it is shown anew after each change to read
    // the current instructions.
    app->showSample();
    EXPECT_TRUE(QString::fromStdU16String(source()).endsWith(u"and hold Control and Alt."));

    modifierOnly->trigger(); // off again: push to read stays on
    EXPECT_TRUE(model().pushToReadEnabled());
    EXPECT_FALSE(monitor.watching);
    app->showSample();
    EXPECT_TRUE(QString::fromStdU16String(source()).endsWith(u"hold Control, Alt and Space."));
    // Switching off is stored as an explicit false; the key is not simply removed.
    EXPECT_EQ(store.value("modifierOnly"), nlohmann::json(false));
}

} // namespace
} // namespace skerra::testing
