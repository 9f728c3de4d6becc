// SPDX-License-Identifier: GPL-3.0-or-later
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

// The first word's step runs `late` after its deadline (the event loop was blocked). Up
// to one frame (17 ms) is caught up and the schedule stays absolute; anything later
// restarts it from the moment the late word was shown.
TEST_F(ReadingModelPlayback, ALateStepKeepsTheScheduleWithinAFrameAndReBasesBeyond) {
    struct Case {
        Scheduler::Duration late;
        bool reBased;
    };
    const Case cases[] = {{10ms, false}, {17ms, false}, {30ms, true}, {10s, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(c.late).count());
        model.load(u"a b c d", "Editor", false);
        steps.clear();
        const auto base = elapsed();
        model.play();
        const auto d = duration(u"a");

        scheduler.skipBy(d + c.late);
        scheduler.runDue();
        scheduler.advanceBy(3 * d + c.late);

        const auto shift = c.reBased ? c.late : 0ms;
        const std::vector<Step> expected = {
            {base + d + c.late, 1}, {base + 2 * d + shift, 2}, {base + 3 * d + shift, 3}};
        EXPECT_EQ(steps, expected);
    }
}

// At the fastest speed a word lasts 67 ms: a stall longer than a word but shorter than a
// suspend must not show the words it covered in one burst, unpainted.
TEST_F(ReadingModelPlayback, AfterAnyStallEveryWordIsShownForItsOwnTimeLessAtMostAFrame) {
    const std::vector<std::u16string> words{u"Fast", u"words",  u"end.", u"Then",
                                            u"more", u"follow", u"here"};
    const std::u16string_view sentenceEnd = u"end.";
    std::u16string passage;
    for (const auto& word : words) {
        passage += (passage.empty() ? u"" : u" ") + word;
    }
    model.setWordsPerMinute(ReadingPace::range.maximum);
    model.setPresented(true);
    for (const auto stall : {5ms, 40ms, 70ms, 100ms, 180ms, 249ms, 400ms}) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(stall).count());
        model.load(passage, "Editor", false);
        steps.clear();
        ticks.clear();
        const auto base = elapsed();
        model.play();

        // The stall covers the first deadline and the next word's.
        scheduler.skipBy(duration(words[0]) + stall);
        scheduler.runDue();
        scheduler.advanceBy(5s);

        ASSERT_EQ(steps.size(), words.size() - 1);
        EXPECT_EQ(ticks.size(), words.size() - 1);
        auto shownAt = base;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(steps[i].index, static_cast<std::int64_t>(i + 1));
            const auto pause = words[i] == sentenceEnd ? 180ms : 0ms;
            EXPECT_GE(steps[i].at - shownAt, duration(words[i]) + pause - 17ms);
            shownAt = steps[i].at;
        }
    }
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
