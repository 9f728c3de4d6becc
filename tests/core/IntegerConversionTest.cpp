// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/IntegerConversion.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace skerra {
namespace {

// Checks conversions from double to fixed-width integers at the edges of their ranges. Where
// truncation, rounding or an exact conversion has no representable result, the expected answer is
// an empty optional, while saturation clamps to the nearest limit and turns NaN into 0. The two
// constants supply the non-finite inputs to both tests.
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(IntegerConversion, TruncatesOnlyWhatFits) {
    using IntegerConversion::truncated;
    // The truncated value has to fit, not the input: 2147483647.9 becomes the maximum, but
    // 2147483648.0 has no result.
    const struct {
        double value;
        std::optional<std::int32_t> expected;
    } rows[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.9, 2147483647},
        {-2147483648.9, -2147483648},
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1.3e53, std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {nan, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(truncated<std::int32_t>(row.value), row.expected) << row.value;
    }
    // 2^63 is the first double past the 64-bit range; −2^63 is its first value.
    EXPECT_EQ(truncated<std::int64_t>(-9223372036854775808.0),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(truncated<std::int64_t>(9223372036854775808.0), std::nullopt);
    // Doubles just below 2^63 are 1024 apart, so this is the largest one that fits.
    EXPECT_EQ(truncated<std::int64_t>(9223372036854774784.0), 9223372036854774784);
}

TEST(IntegerConversion, RoundsExactsAndSaturates) {
    using namespace IntegerConversion;
    EXPECT_EQ(rounded<std::int32_t>(2.5), 3);
    EXPECT_EQ(rounded<std::int32_t>(-2.5), -3);
    // Rounds to 2147483648, one past the maximum, although truncation would fit.
    EXPECT_EQ(rounded<std::int32_t>(2147483647.5), std::nullopt);
    EXPECT_EQ(exact<std::int64_t>(3.0), 3);
    EXPECT_EQ(exact<std::int64_t>(3.5), std::nullopt);
    EXPECT_EQ(exact<std::int64_t>(1.3e53), std::nullopt);
    EXPECT_EQ(saturated<std::int32_t>(1.3e53), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturated<std::int32_t>(-infinity), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturated<std::int32_t>(nan), 0);
    EXPECT_EQ(saturated<std::int32_t>(-7.9), -7);
}

} // namespace
} // namespace skerra
