// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderScrollRule.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace skerra {
namespace {

using Event = ReaderScrollRule::Event;

Event pixels(double at, double delta) {
    return Event{at, delta, true, false};
}

Event lines(double at, double delta) {
    return Event{at, delta, false, false};
}

struct ScrollCase {
    std::string name;
    std::vector<Event> events;
    // The step each event yields, in order.
    std::vector<std::optional<int>> steps;
};

class ReaderScrollRuleTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ReaderScrollRuleTest, YieldsTheStepsOfTheRule) {
    ReaderScrollRule rule;
    std::vector<std::optional<int>> steps;
    for (const Event& event : GetParam().events) {
        steps.push_back(rule.step(event));
    }
    EXPECT_EQ(steps, GetParam().steps);
}

const std::optional<int> none;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderScrollRuleTest,
    ::testing::Values(
        ScrollCase{"TwoTouchpadEventsMakeOneStep", {pixels(1, 10), pixels(1.05, 10)}, {none, 1}},
        ScrollCase{"LargeAmountIsCappedAtEight", {pixels(1, 170)}, {8}},
        ScrollCase{"WheelNotchOfThreeLines", {lines(1, 3)}, {3}},
        ScrollCase{"DownwardScrollRemoves", {pixels(1, -40)}, {-2}},
        ScrollCase{"PauseStartsAfresh", {pixels(1, 10), pixels(1.2, 10)}, {none, none}},
        // Within 0.3 s of a step the amount keeps growing and comes out as one larger step.
        ScrollCase{"SecondStepWaitsAndAccumulates",
                   {pixels(1, 20), pixels(1.1, 20), pixels(1.2, 20), pixels(1.34, 20)},
                   {1, none, none, 3}},
        // A pause of 0.2 s restarts the amount; 0.3 s after a step is still too soon.
        ScrollCase{"ThreeTenthsAfterAStepIsTooSoon",
                   {lines(2, 1), lines(2.1, 1), lines(2.3, 1), lines(2.35, 1)},
                   {1, none, none, 2}},
        ScrollCase{"MomentumIsIgnored",
                   {Event{1, 100, true, true}, pixels(1.05, 10), pixels(1.1, 10)},
                   {none, none, 1}},
        ScrollCase{"NotFiniteIsIgnored",
                   {lines(1, std::numeric_limits<double>::quiet_NaN()), lines(1.01, 1)},
                   {none, 1}}),
    [](const ::testing::TestParamInfo<ScrollCase>& param) { return param.param.name; });

} // namespace
} // namespace skerra
