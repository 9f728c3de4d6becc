// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>

namespace skerra {

// A range of UTF-16 code units: every position and length the core exchanges with the
// accessibility service is counted this way.
struct TextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;

    // location + length, saturated: ranges reported by other applications can be absurd.
    constexpr std::int64_t end() const {
        std::int64_t result = 0;
        if (__builtin_add_overflow(location, length, &result)) {
            return length > 0 ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
        }
        return result;
    }

    // The overlap of two ranges; length 0 when they do not overlap (ranges that only touch
    // end to end do not overlap).
    constexpr TextRange intersection(TextRange other) const {
        const std::int64_t start = location > other.location ? location : other.location;
        const std::int64_t stop = end() < other.end() ? end() : other.end();
        if (stop <= start) {
            return TextRange{start, 0};
        }
        return TextRange{start, stop - start};
    }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace skerra
