// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingModelTestSupport.h"

#include <functional>
#include <string>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Records, in order, the ticks announced ahead (with their deadline as virtual time since
// the harness started), withdrawn, and played on a word change.
class ReadingModelTickAhead : public testing::ReadingModelHarness {
public:
    struct Event {
        enum Kind { due, withdrawn, shown } kind;
        ReadingTick tick = ReadingTick::word;
        // due: the deadline; shown: when; announced: the shown word's tick was announced.
        Scheduler::Duration at{};
        bool announced = false;
    };

protected:
    ReadingModelTickAhead() {
        QObject::connect(&model, &ReadingModel::wordTickDue,
                         [this](ReadingTick tick, Steady::time_point deadline) {
                             const auto wait = std::chrono::duration_cast<Scheduler::Duration>(
                                 deadline - Steady::now());
                             events.push_back({Event::due, tick, elapsed() + wait});
                         });
        QObject::connect(&model, &ReadingModel::wordTickWithdrawn,
                         [this] { events.push_back({Event::withdrawn}); });
        QObject::connect(&model, &ReadingModel::wordTick, [this](ReadingTick tick, bool ahead) {
            events.push_back({Event::shown, tick, elapsed(), ahead});
        });
    }

    // Checks `events` against `expected`; deadlines match within 2 ms (the steady clock runs
    // on while the test does).
    void expectEvents(const std::vector<Event>& expected) {
        ASSERT_EQ(events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(events[i].kind, expected[i].kind);
            EXPECT_EQ(events[i].tick, expected[i].tick);
            EXPECT_EQ(events[i].announced, expected[i].announced);
            const std::chrono::duration<double, std::milli> at = events[i].at;
            const std::chrono::duration<double, std::milli> want = expected[i].at;
            EXPECT_NEAR(at.count(), want.count(), 2.0);
        }
    }

    std::vector<Event> events;
};

using Event = ReadingModelTickAhead::Event;

// "One two. Three": each word the timer shows had its tick announced two words ahead at its
// deadline, the pause after a sentence included, and is not played again when it is shown.
TEST_F(ReadingModelTickAhead, EachTimedWordsTickIsAnnouncedTwoWordsAheadForItsDeadlineOnce) {
    model.load(u"One two. Three", "Editor", false);
    model.setPresented(true);
    events.clear();
    model.play();
    scheduler.advanceBy(10s);

    const auto d0 = duration(u"One");
    const auto d1 = duration(u"two.");
    expectEvents({{Event::due, ReadingTick::ending, d0},
                  {Event::due, ReadingTick::ending, d0 + d1 + 180ms},
                  {Event::shown, ReadingTick::ending, d0, true},
                  {Event::shown, ReadingTick::ending, d0 + d1 + 180ms, true}});
}

TEST_F(ReadingModelTickAhead, ALoopingPassageAnnouncesItsFirstWordAfterTheRepeatPause) {
    model.load(u"One two", "Editor", true);
    model.setPresented(true);
    events.clear();
    model.play();
    const auto d0 = duration(u"One");
    const auto d1 = duration(u"two");
    scheduler.advanceBy(d0 + d1 + 600ms);

    expectEvents({{Event::due, ReadingTick::ending, d0},
                  {Event::due, ReadingTick::word, d0 + d1 + 600ms},
                  {Event::shown, ReadingTick::ending, d0, true},
                  {Event::due, ReadingTick::ending, 2 * d0 + d1 + 600ms},
                  {Event::shown, ReadingTick::word, d0 + d1 + 600ms, true},
                  {Event::due, ReadingTick::word, 2 * d0 + 2 * d1 + 1200ms}});
}

// Whatever stops or moves the reading before the next word's deadline takes its tick back;
// a word shown then sounds its own tick at once.
TEST_F(ReadingModelTickAhead, PausingMovingRetimingOrHidingWithdrawsTheAnnouncedTick) {
    struct Case {
        std::string name;
        std::function<void(ReadingModel&)> act;
        // Whether it shows a word, and the ticks it announces anew when playing goes on.
        bool showsWord;
        std::size_t announced;
    };
    const Case cases[] = {
        {"pause", [](ReadingModel& m) { m.pause(); }, false, 0},
        {"step", [](ReadingModel& m) { m.moveWord(1); }, true, 0},
        {"next sentence", [](ReadingModel& m) { m.nextSentence(); }, true, 0},
        {"speed", [](ReadingModel& m) { m.changeSpeed(500); }, false, 2},
        {"hide", [](ReadingModel& m) { m.setPresented(false); }, false, 0},
        {"open controls", [](ReadingModel& m) { m.setControlsExpanded(true); }, false, 0},
        {"new passage", [](ReadingModel& m) { m.load(u"Other words here", "Editor", false); },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setWordsPerMinute(300);
        model.load(u"Alpha beta. Gamma delta", "Editor", false);
        model.setPresented(true);
        model.play();
        scheduler.advanceBy(duration(u"Alpha") / 2);
        events.clear();
        c.act(model);
        scheduler.advanceBy(duration(u"Alpha") / 4);

        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].kind, Event::withdrawn);
        std::size_t next = 1;
        if (c.showsWord) {
            ASSERT_GT(events.size(), next);
            EXPECT_EQ(events[next].kind, Event::shown);
            EXPECT_FALSE(events[next].announced);
            ++next;
        }
        for (std::size_t i = 0; i < c.announced; ++i, ++next) {
            ASSERT_GT(events.size(), next);
            EXPECT_EQ(events[next].kind, Event::due);
        }
        EXPECT_EQ(events.size(), next);
        model.setPresented(false);
    }
}

// The pause after a sentence starts when its word's time was over, or, when that step ran
// more than a frame late, when it ran: the next word and its announced tick move with it.
TEST_F(ReadingModelTickAhead, ASentencePauseStartedLateMovesTheAnnouncedTick) {
    model.load(u"One. Two three", "Editor", false);
    model.setPresented(true);
    events.clear();
    model.play();
    const auto d0 = duration(u"One.");
    scheduler.skipBy(d0 + 30ms);
    scheduler.runDue();
    scheduler.advanceBy(180ms);

    const auto d1 = duration(u"Two");
    expectEvents({{Event::due, ReadingTick::word, d0 + 180ms},
                  {Event::due, ReadingTick::ending, d0 + 180ms + d1},
                  {Event::withdrawn},
                  {Event::due, ReadingTick::word, d0 + 30ms + 180ms},
                  {Event::due, ReadingTick::ending, d0 + 30ms + 180ms + d1},
                  {Event::shown, ReadingTick::word, d0 + 30ms + 180ms, true}});
}

} // namespace
} // namespace skerra
