// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <optional>

namespace skerra {

// Turns vertical scrolling over the reader into context steps: scrolling accumulates
// until it crosses a threshold (18 pixels of precise scrolling, or 1 line of a classic
// wheel), then yields one step of 1 to 8 blocks, at most one step every 0.3 s. A pause of
// more than 0.15 s between events starts the accumulation afresh. Momentum scrolling is
// ignored. Positive amounts (scrolling up) add context, negative ones remove it.
class ReaderScrollRule {
public:
    struct Event {
        // When the event happened, in seconds on any monotonic clock.
        double timestamp = 0;
        // The vertical amount: pixels when `precise`, else lines.
        double deltaY = 0;
        bool precise = false;
        // Inertial scrolling after the fingers left a touchpad.
        bool momentum = false;
    };

    // The context step this event completes, if any.
    std::optional<int> step(const Event& event);

    // The amount gathered toward the next step.
    double pending() const { return scrollAmount_; }

private:
    static constexpr double never = -std::numeric_limits<double>::infinity();

    double scrollAmount_ = 0;
    double lastScopeScroll_ = never;
    double lastWheelEvent_ = never;
};

} // namespace skerra
