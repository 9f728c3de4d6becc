// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingModelTestSupport.h"

namespace skerra {
namespace {

using namespace std::chrono_literals;

// Drives a reading model through playing, hovering, hiding, stepping and loading, and checks when
// it asks to be dismissed and what state it is left in. Each test calls the model directly, then
// advances the virtual clock so that pending timers run, and compares the harness's recorded times
// and ticks, or the model's own state, with exact expectations. No real time passes, so a time
// read straight after a call is the time of that call. The records pile up within a test, so loops
// clear them before each row.
class ReadingModelDismissal : public testing::ReadingModelHarness {
protected:
    // Loads a one-word passage, shows it and plays it to its end; returns when it finished.
    Scheduler::Duration finishPresented() {
        model.load(u"Done", "Editor", false);
        model.setPresented(true);
        model.play();
        // Advancing by exactly the word's duration stops the clock at the finish itself, so the
        // returned time is the one from which the 1200 ms dismissal delay counts.
        scheduler.advanceBy(duration(u"Done"));
        EXPECT_TRUE(model.isFinished());
        return elapsed();
    }
};

TEST_F(ReadingModelDismissal, HoveringOverAFinishedPassageHoldsItUntilThePointerLeaves) {
    model.load(u"Done", "Editor", false);
    model.setPresented(true);
    model.play();
    model.setHovered(true);
    // The extra 10 s is far beyond the 1200 ms delay, so an empty list means that hovering holds
    // the request back, not that it is still to come.
    scheduler.advanceBy(duration(u"Done") + 10s);
    EXPECT_TRUE(model.isFinished());
    EXPECT_TRUE(dismissals.empty());

    model.setHovered(false);
    // Read before the clock moves again, so it is the moment the pointer left. The full delay
    // counts from here, not from the finish.
    const auto left = elapsed();
    scheduler.advanceBy(10s);
    // Comparing the whole list also proves that a single request was made in those 10 s.
    EXPECT_EQ(dismissals, (std::vector<Scheduler::Duration>{left + 1200ms}));
}

TEST_F(ReadingModelDismissal, OpenControlsHoldAFinishedPassageAndClosingThemRestartsTheDelay) {
    int expansions = 0;
    QObject::connect(&model, &ReadingModel::controlsOpened, [&] { ++expansions; });
    const auto finished = finishPresented();
    // One second leaves 200 ms of the delay, so the controls open while a dismissal is still
    // pending.
    scheduler.advanceBy(1s);
    model.setControlsExpanded(true);
    EXPECT_EQ(expansions, 1);
    scheduler.advanceBy(10s);
    EXPECT_TRUE(dismissals.empty());

    model.setControlsExpanded(false);
    const auto closed = elapsed();
    scheduler.advanceBy(10s);
    EXPECT_EQ(dismissals, (std::vector<Scheduler::Duration>{closed + 1200ms}));
    // Keeps the check above meaningful: the controls close 11 s after the finish, so a delay
    // counted from the finish would have given a different time.
    EXPECT_GT(closed, finished + 1200ms);
}

TEST_F(ReadingModelDismissal, OpeningTheControlsPausesPlayback) {
    model.load(u"a b c", "Editor", false);
    model.setPresented(true);
    model.play();
    model.setControlsExpanded(true);
    EXPECT_FALSE(model.isPlaying());
    scheduler.advanceBy(10s);
    EXPECT_EQ(model.index(), 0);
}

TEST_F(ReadingModelDismissal, ErrorNoticesGoAfterTheNoticeDelayExceptPermission) {
    const struct {
        CaptureError issue;
        bool dismissed;
    } rows[] = {
        {CaptureError::unavailable, true}, {CaptureError::protectedField, true},
        {CaptureError::tooLarge, true},    {CaptureError::positionUnavailable, true},
        {CaptureError::permission, false},
    };
    for (const auto& row : rows) {
        dismissals.clear();
        // Hiding first gives each row a fresh start: the issue is set while nothing is shown, and
        // the notice delay counts from the presentation that follows.
        model.setPresented(false);
        model.setIssue(row.issue);
        const auto shown = elapsed();
        model.setPresented(true);
        // Stops one nanosecond short of the notice delay, so a request made even slightly early is
        // caught.
        scheduler.advanceBy(1800ms - 1ns);
        EXPECT_TRUE(dismissals.empty()) << CaptureErrors::name(row.issue);
        // Crosses the deadline and goes on for an hour, which shows that the other notices ask
        // once and that the permission notice stays.
        scheduler.advanceBy(1h);
        const std::vector<Scheduler::Duration> expected =
            row.dismissed ? std::vector<Scheduler::Duration>{shown + 1800ms}
                          : std::vector<Scheduler::Duration>{};
        EXPECT_EQ(dismissals, expected) << CaptureErrors::name(row.issue);
    }
}

TEST_F(ReadingModelDismissal, HidingTheReaderOrSteppingCancelsAPendingDismissal) {
    finishPresented();
    model.setPresented(false);
    scheduler.advanceBy(10s);
    EXPECT_TRUE(dismissals.empty());

    finishPresented();
    // The passage has one word, so the index stays at 0. The step still clears the finished state,
    // and the pending request goes with it.
    model.moveWord(-1);
    EXPECT_FALSE(model.isFinished());
    EXPECT_FALSE(model.isPlaying());
    scheduler.advanceBy(10s);
    EXPECT_TRUE(dismissals.empty());
}

TEST_F(ReadingModelDismissal, LoadingWhileAnErrorNoticeIsShownDoesNotDismissTheNewPassage) {
    model.setIssue(CaptureError::unavailable);
    model.setPresented(true);
    // Loading clears the issue, and its 1800 ms delay must go too. The new passage is never
    // played, so nothing else can ask for a dismissal in the next 10 s.
    model.load(u"Fresh passage", "Editor", false);
    scheduler.advanceBy(10s);
    EXPECT_TRUE(dismissals.empty());
    EXPECT_EQ(model.issue(), std::nullopt);
}

TEST_F(ReadingModelDismissal, HidingResetsHoverAndControlsAndStopsPlayback) {
    model.load(u"a b c", "Editor", false);
    model.setPresented(true);
    model.setHovered(true);
    model.setControlsExpanded(true);
    // Comes after the controls are opened because opening them pauses playback; in the other
    // order, hiding would have nothing left to stop.
    model.play();
    model.setPresented(false);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_FALSE(model.isHovered());
    EXPECT_FALSE(model.controlsExpanded());
}

class ReadingModelNavigation : public testing::ReadingModelHarness {};

// The extreme steps check that the target is limited without overflow: 6 + INT64_MAX does not fit
// in 64 bits, yet the index must stay at 6.
TEST_F(ReadingModelNavigation, WordStepsStayWithinThePassageAndTickOnlyWhenTheyMove) {
    // Seven words: indices 0…6.
    const struct {
        std::int64_t from;
        std::int64_t step;
        std::int64_t to;
    } rows[] = {
        {0, -1, 0}, {4, 5, 6}, {3, 2, 5}, {3, -3, 0}, {6, INT64_MAX, 6}, {1, INT64_MIN, 0},
    };
    model.load(u"w0 w1 w2 w3 w4 w5 w6", "Editor", false);
    model.setPresented(true);
    for (const auto& row : rows) {
        // Moves to the row's start relative to where the previous row ended. This move may tick
        // itself, so the ticks are cleared after it.
        model.moveWord(row.from - model.index());
        ticks.clear();
        model.moveWord(row.step);
        EXPECT_EQ(model.index(), row.to) << row.from << " by " << row.step;
        // A step ticks once however many words it crosses: from 4 by 5 stops at 6 with one tick,
        // while from 0 by -1 stays put and is silent.
        EXPECT_EQ(ticks.size(), row.from == row.to ? 0U : 1U) << row.from << " by " << row.step;
    }
}

TEST_F(ReadingModelNavigation, SentenceStepsPauseAndMoveBySentence) {
    model.load(u"One two. Three four. Five", "Editor", false);
    model.moveWord(3); // "four."
    model.play();
    model.nextSentence();
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(model.word(), "Five");
    // "Five" is the first word of its sentence, so going back reaches the start of the sentence
    // before it, index 2, and not "four." at index 3.
    model.previousSentence();
    EXPECT_EQ(model.word(), "Three");
    EXPECT_EQ(model.textReadSoFar(), "One two. Three");
    model.previousSentence();
    EXPECT_EQ(model.index(), 0);
}

TEST_F(ReadingModelNavigation, LoadStartsPausedAtTheFirstWordAndResetsTheScopeFieldsItOwns) {
    // These values differ from what a load leaves behind, so a field that was not reset would show
    // up below.
    model.setScope(ReadingScope::context);
    model.setContextBlockCount(4);
    model.setScopeMessage(QStringLiteral("Wider"));
    model.setScopeIsChanging(true);
    model.setIssue(CaptureError::tooLarge);
    model.load(u"First. Second", "Notes", true);

    EXPECT_EQ(model.index(), 0);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_TRUE(model.isLooping());
    EXPECT_EQ(model.sourceName(), "Notes");
    EXPECT_EQ(model.issue(), std::nullopt);
    EXPECT_EQ(model.scopeMessage(), std::nullopt);
    EXPECT_EQ(model.contextBlockCount(), 1);
    // Scope and its progress belong to the caller.
    EXPECT_EQ(model.scope(), ReadingScope::context);
    EXPECT_TRUE(model.scopeIsChanging());
    // The label follows the block count that the load has just reset, so it no longer says 4.
    EXPECT_EQ(model.scopeLabel(), "1 blocks");
}

TEST_F(ReadingModelNavigation, ScopeLabelNamesTheScopeOrCountsTheBlocks) {
    const struct {
        ReadingScope scope;
        const char* label;
    } rows[] = {
        {ReadingScope::sentence, "Sentence"}, {ReadingScope::paragraph, "Paragraph"},
        {ReadingScope::section, "Section"},   {ReadingScope::selection, "Selection"},
        {ReadingScope::context, "4 blocks"},
    };
    model.setContextBlockCount(4);
    for (const auto& row : rows) {
        model.setScope(row.scope);
        EXPECT_EQ(model.scopeLabel(), row.label);
    }
}

TEST_F(ReadingModelNavigation, ChangeSignalsFireOnlyForRealChanges) {
    int documentChanges = 0;
    int sourceChanges = 0;
    int indexChanges = 0;
    QObject::connect(&model, &ReadingModel::documentChanged, [&] { ++documentChanges; });
    QObject::connect(&model, &ReadingModel::sourceNameChanged, [&] { ++sourceChanges; });
    QObject::connect(&model, &ReadingModel::indexChanged, [&] { ++indexChanges; });

    model.load(u"a b", "Editor", false);
    // Same text and same source as before, so neither signal fires again; the first load accounts
    // for both counts of 1.
    model.load(u"a b", "Editor", false);
    model.setSourceName("Editor");
    model.moveWord(-1);
    EXPECT_EQ(documentChanges, 1);
    EXPECT_EQ(sourceChanges, 1);
    EXPECT_EQ(indexChanges, 0);
    model.moveWord(1);
    // The first step went from 0 to 1, the last word. This one has nowhere to go and must not
    // signal.
    model.moveWord(1);
    EXPECT_EQ(indexChanges, 1);
}

} // namespace
} // namespace skerra
