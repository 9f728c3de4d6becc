// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickSynthesis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace skerra {
namespace {

// Checks the level, edges, length and pitch of the synthesised clicks directly on their samples.
// Level is the root of the mean square, which needs a non-empty vector, so the first test asserts
// the size before measuring it. Pitch is estimated by counting rises from negative to
// non-negative, about one per period; the start from silence adds none.
double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * static_cast<double>(sample);
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

int upwardZeroCrossings(const std::vector<float>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        count += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    }
    return count;
}

TEST(TickSynthesisTest, BothClicksAreTenMillisecondsFromSilenceToSilenceAtOneLevel) {
    for (const double pitch : {TickSynthesis::wordPitch, TickSynthesis::endingPitch}) {
        const std::vector<float> click = TickSynthesis::click(pitch);
        ASSERT_EQ(click.size(), 480U) << pitch;
        EXPECT_EQ(click.front(), 0.0F) << pitch;
        EXPECT_NEAR(click.back(), 0.0F, 1e-7F) << pitch;
        EXPECT_NEAR(rms(click), 0.042, 1e-6) << pitch;
        // The attack rises over 24 samples: no sample near the start jumps.
        EXPECT_LT(std::abs(click[1]), 0.02F) << pitch;
    }
}

TEST(TickSynthesisTest, SentenceEndClickIsLower) {
    const int word = upwardZeroCrossings(TickSynthesis::click(TickSynthesis::wordPitch));
    const int ending = upwardZeroCrossings(TickSynthesis::click(TickSynthesis::endingPitch));
    // 1800 Hz over 10 ms is 18 periods, 1530 Hz about 15.
    EXPECT_NEAR(word, 18, 1);
    // 1530 Hz times 0.010 s is 15.3 periods. With a tolerance of 1, the accepted ranges 14..16 and
    // 17..19 don't overlap, so passing both checks proves this click is lower.
    EXPECT_NEAR(ending, 15, 1);
}

} // namespace
} // namespace skerra
