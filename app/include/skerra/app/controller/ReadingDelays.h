// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace skerra {

// The fixed waits of the reading model, measured on the scheduler's clock.
struct ReadingDelays {
    // After a passage is finished, before the panel is dismissed.
    std::chrono::nanoseconds settle = std::chrono::milliseconds(1200);
    // Before a capture-error notice is dismissed.
    std::chrono::nanoseconds notice = std::chrono::milliseconds(1800);
    // After the last word, before a looping passage starts again.
    std::chrono::nanoseconds repeat = std::chrono::milliseconds(600);
    // Extra pause after a word that ends a sentence.
    std::chrono::nanoseconds sentence = std::chrono::milliseconds(180);

    friend bool operator==(const ReadingDelays&, const ReadingDelays&) = default;
};

} // namespace skerra
