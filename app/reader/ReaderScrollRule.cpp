// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderScrollRule.h"

#include <algorithm>
#include <cmath>

namespace skerra {

namespace {

// Adds up wheel deltas and turns them into signed steps, spaced out in time. The sum and two
// timestamps carry over between calls, so events must arrive in order.
constexpr double resetAfter = 0.15;
constexpr double stepInterval = 0.3;
constexpr double pixelThreshold = 18;
constexpr double lineThreshold = 1;
constexpr int maximumStep = 8;

} // namespace

std::optional<int> ReaderScrollRule::step(const Event& event) {
    if (event.momentum || !std::isfinite(event.deltaY) || !std::isfinite(event.timestamp)) {
        return std::nullopt;
    }
    if (event.timestamp - lastWheelEvent_ > resetAfter) {
        scrollAmount_ = 0;
    }
    lastWheelEvent_ = event.timestamp;
    scrollAmount_ += event.deltaY;

    const double threshold = event.precise ? pixelThreshold : lineThreshold;
    if (std::abs(scrollAmount_) < threshold) {
        return std::nullopt;
    }
    // The sum is kept here, so a scroll that goes on can still step once the interval has passed.
    if (event.timestamp - lastScopeScroll_ <= stepInterval) {
        return std::nullopt;
    }
    // 50 pixels over a threshold of 18 give 2 steps. Capping before the conversion keeps huge
    // deltas within an int.
    const double blocks =
        std::min(std::trunc(std::abs(scrollAmount_) / threshold), static_cast<double>(maximumStep));
    const int steps = std::max(static_cast<int>(blocks), 1);
    const int signedSteps = scrollAmount_ > 0 ? steps : -steps;
    scrollAmount_ = 0;
    lastScopeScroll_ = event.timestamp;
    return signedSteps;
}

} // namespace skerra
