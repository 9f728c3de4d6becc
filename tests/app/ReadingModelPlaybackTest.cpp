#include "ReadingModelTestSupport.h"

#include <memory>

namespace skerra {
namespace {

using testing::ReadingModelHarness;
using namespace std::chrono_literals;
using testing::Step;

class ReadingModelPlayback : public ReadingModelHarness {};

// "One two. Three": "two." ends a sentence, "Three" ends the passage.
TEST_F(ReadingModelPlayback, EachWordStaysForItsOwnDurationAndASentenceEndAddsItsPause) {
    model.load(u"One two. Three", "Editor", false);
    model.setPresented(true);
    ticks.clear();
    model.play();

    const auto d0 = duration(u"One");
    const auto d1 = duration(u"two.");
    const auto d2 = duration(u"Three");
    scheduler.advanceBy(d0 - 1ns);
    EXPECT_EQ(model.index(), 0);
    scheduler.advanceBy(10s);

    const std::vector<Step> expected = {{d0, 1}, {d0 + d1 + 180ms, 2}};
    EXPECT_EQ(steps, expected);
    // "two." ends its sentence and the last word always does.
    EXPECT_EQ(ticks, (std::vector<ReadingTick>{ReadingTick::ending, ReadingTick::ending}));
    EXPECT_TRUE(model.isFinished());
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(model.index(), 2);
    // Finished at the end of the last word's time; dismissed a settle delay later.
    EXPECT_EQ(dismissals, (std::vector<Scheduler::Duration>{d0 + d1 + 180ms + d2 + 1200ms}));
}

TEST_F(ReadingModelPlayback, ALoopingPassageRestartsAfterTheRepeatPauseAndNeverFinishes) {
    model.load(u"One two", "Editor", true);
    model.setPresented(true);
    ticks.clear();
    model.play();
    const auto d0 = duration(u"One");
    const auto d1 = duration(u"two");
    scheduler.advanceBy(2 * (d0 + d1 + 600ms));

    const std::vector<Step> expected = {
        {d0, 1}, {d0 + d1 + 600ms, 0}, {d0 + d1 + 600ms + d0, 1}, {2 * (d0 + d1 + 600ms), 0}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(ticks, (std::vector<ReadingTick>{ReadingTick::ending, ReadingTick::word,
                                               ReadingTick::ending, ReadingTick::word}));
    EXPECT_FALSE(model.isFinished());
    EXPECT_TRUE(model.isPlaying());
    EXPECT_TRUE(dismissals.empty());
}

TEST_F(ReadingModelPlayback, ALateStepDoesNotDelayTheWordsAfterIt) {
    model.load(u"a b c d", "Editor", false);
    model.play();
    const auto d = duration(u"a");

    // The event loop is blocked 30 ms past the first deadline.
    scheduler.skipBy(d + 30ms);
    scheduler.runDue();
    scheduler.advanceBy(3 * d);

    const std::vector<Step> expected = {{d + 30ms, 1}, {2 * d, 2}, {3 * d, 3}};
    EXPECT_EQ(steps, expected);
}

TEST_F(ReadingModelPlayback, AfterALongStallTheNextWordGetsItsFullTime) {
    model.load(u"a b c d", "Editor", false);
    model.play();
    const auto d = duration(u"a");

    scheduler.skipBy(d + 10s); // for example a suspend
    scheduler.runDue();
    scheduler.advanceBy(2 * d);

    const std::vector<Step> expected = {{d + 10s, 1}, {2 * d + 10s, 2}, {3 * d + 10s, 3}};
    EXPECT_EQ(steps, expected);
}

TEST_F(ReadingModelPlayback, PausingDuringTheSentencePauseKeepsTheWordAndPlayWaitsItAgain) {
    model.load(u"One two. Three", "Editor", false);
    model.play();
    const auto d0 = duration(u"One");
    const auto d1 = duration(u"two.");
    scheduler.advanceBy(d0 + d1 + 90ms); // halfway through the sentence pause
    model.pause();
    scheduler.advanceBy(5s);
    EXPECT_EQ(model.index(), 1);
    EXPECT_FALSE(model.isPlaying());

    model.play(); // the word's own time and the sentence pause start again
    const auto resumed = elapsed();
    scheduler.advanceBy(d1 + 180ms - 1ns);
    EXPECT_EQ(model.index(), 1);
    scheduler.advanceBy(1ns);
    EXPECT_EQ(steps.back(), (Step{resumed + d1 + 180ms, 2}));
}

TEST_F(ReadingModelPlayback, ChangingSpeedWhilePlayingRestartsTheCurrentWordAtTheNewSpeed) {
    model.load(u"alpha beta gamma", "Editor", false);
    model.play();
    scheduler.advanceBy(duration(u"alpha") / 2);
    model.changeSpeed(900);
    const auto changed = elapsed();
    EXPECT_EQ(model.wordsPerMinute(), 900);
    EXPECT_TRUE(model.isPlaying());
    scheduler.advanceBy(duration(u"alpha"));
    EXPECT_EQ(steps, (std::vector<Step>{{changed + duration(u"alpha"), 1}}));
}

TEST_F(ReadingModelPlayback, PlayOnAnEmptyPassageChangesNothing) {
    model.load(u"  \n ", "Editor", false);
    model.setPresented(true);
    model.play();
    scheduler.advanceBy(10s);
    EXPECT_FALSE(model.isPlaying());
    EXPECT_FALSE(model.isFinished());
    EXPECT_EQ(model.word(), "");
    EXPECT_EQ(model.textReadSoFar(), "");
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(ReadingModelPlayback, AOneWordPassageFinishesAfterItsDurationAndPlayRestartsIt) {
    model.load(u"Hello", "Editor", false);
    model.setPresented(true);
    EXPECT_EQ(ticks.size(), 1U);
    model.play();
    scheduler.advanceBy(duration(u"Hello"));
    EXPECT_TRUE(model.isFinished());

    model.play();
    EXPECT_FALSE(model.isFinished());
    EXPECT_TRUE(model.isPlaying());
    EXPECT_EQ(ticks.size(), 2U); // the restart announces the first word again
    scheduler.advanceBy(1199ms + duration(u"Hello"));
    EXPECT_TRUE(dismissals.empty());
    scheduler.advanceBy(1ms);
    EXPECT_EQ(dismissals.size(), 1U);
}

TEST_F(ReadingModelPlayback, TicksSoundOnlyWhenOnAndPresentedAndTheFirstWordOnceOnShowing) {
    model.load(u"One. Two", "Editor", false);
    model.play();
    scheduler.advanceBy(10s); // not presented: silent
    EXPECT_TRUE(ticks.empty());

    model.load(u"One. Two", "Editor", false);
    model.setPresented(true);
    model.setPresented(true);
    EXPECT_EQ(ticks, std::vector<ReadingTick>{ReadingTick::ending});

    model.setWordTickEnabled(false);
    model.play();
    scheduler.advanceBy(10s);
    EXPECT_EQ(ticks.size(), 1U);
}

TEST_F(ReadingModelPlayback, AReaderDestroyedWhilePlayingLeavesNoLiveTimer) {
    auto doomed = std::make_unique<ReadingModel>(false, store, scheduler);
    doomed->load(u"a b c", "Editor", false);
    doomed->setPresented(true);
    doomed->play();
    doomed.reset();
    scheduler.advanceBy(10s);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

} // namespace
} // namespace skerra
