// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CharacterSearch.h"

#include <cmath>

namespace skerra::CharacterSearch {
namespace {

// Characters without a box of their own (some toolkits give none for line feeds or
// combining marks) are stepped over, at most this many in a row.
constexpr std::int64_t skippedWithoutBox = 8;

// A box that places a character: a line feed may be zero wide, but it has a height.
bool places(const std::optional<Rect>& box) {
    return box && std::isfinite(box->origin.x) && std::isfinite(box->origin.y) &&
           box->standardized().height() > 0;
}

} // namespace

std::optional<std::int64_t> offsetAt(Point point, std::int64_t length, const CharacterBox& box) {
    std::int64_t low = 0;
    std::int64_t high = length - 1;
    int queries = 0;
    // The nearest characters of the pointer's line seen so far, left and right of it.
    std::optional<std::int64_t> leftOnLine;
    std::optional<std::int64_t> rightOnLine;
    double leftDistance = 0;
    double rightDistance = 0;

    while (low <= high && queries < maximumQueries) {
        const std::int64_t middle = low + (high - low) / 2;
        // The character at the middle, or the nearest one after (else before) it that has a
        // box, within the part still searched.
        std::optional<std::int64_t> offset;
        std::optional<Rect> found;
        for (std::int64_t step = 0; step < 2 * skippedWithoutBox && queries < maximumQueries;
             ++step) {
            const std::int64_t candidate =
                step < skippedWithoutBox ? middle + step : middle - (step - skippedWithoutBox + 1);
            if (candidate < low || candidate > high) {
                continue;
            }
            ++queries;
            std::optional<Rect> answer = box(candidate);
            if (places(answer)) {
                offset = candidate;
                found = answer->standardized();
                break;
            }
        }
        if (!offset) {
            break;
        }
        const Rect& r = *found;
        if (point.y < r.minY()) {
            high = *offset - 1;
        } else if (point.y >= r.maxY()) {
            low = *offset + 1;
        } else if (point.x < r.minX()) {
            if (!rightOnLine || r.minX() - point.x < rightDistance) {
                rightOnLine = offset;
                rightDistance = r.minX() - point.x;
            }
            high = *offset - 1;
        } else if (point.x >= r.maxX()) {
            if (!leftOnLine || point.x - r.maxX() < leftDistance) {
                leftOnLine = offset;
                leftDistance = point.x - r.maxX();
            }
            low = *offset + 1;
        } else {
            return offset;
        }
    }
    if (leftOnLine && rightOnLine) {
        return leftDistance <= rightDistance ? leftOnLine : rightOnLine;
    }
    return leftOnLine ? leftOnLine : rightOnLine;
}

} // namespace skerra::CharacterSearch
