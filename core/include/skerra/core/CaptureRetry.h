// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CancellationToken.h"
#include "skerra/core/CaptureRetryOutcome.h"
#include "skerra/core/Clock.h"

#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>

namespace skerra {

namespace CaptureRetry {

namespace detail {
template <typename T>
struct IsOutcome : std::false_type {};
template <typename Value, typename Error>
struct IsOutcome<CaptureRetryOutcome<Value, Error>> : std::true_type {
    using ErrorType = Error;
};

// a + b, held at the ends of the range instead of overflowing (an unbounded budget).
inline std::chrono::nanoseconds saturatingAdd(std::chrono::nanoseconds a,
                                              std::chrono::nanoseconds b) {
    std::chrono::nanoseconds::rep sum = 0;
    if (__builtin_add_overflow(a.count(), b.count(), &sum)) {
        return b > std::chrono::nanoseconds::zero() ? std::chrono::nanoseconds::max()
                                                    : std::chrono::nanoseconds::min();
    }
    return std::chrono::nanoseconds(sum);
}
} // namespace detail

// Runs `operation` until it succeeds, fails for good, or the time budget is spent, all
// measured on `clock` from a common deadline of now + `maximumDuration`.
//
// Each attempt is handed the time left until the deadline. A failure is retried only when
// `shouldRetry` accepts its error, a pause is left in `delays` (k delays allow at most k + 1
// attempts) and the pause ends strictly before the deadline; otherwise the failure is the
// result. A budget already spent at the top of the loop gives timedOut. Cancellation of
// `token` is observed before and after every attempt and during every pause, and a value
// that arrives after cancellation is dropped. An attempt that reports cancellation or the
// timeout itself ends the loop with it; shouldRetry sees only the operation's own errors.
//
// `operation`: CaptureRetryOutcome<Value, Error>(std::chrono::nanoseconds remaining).
// `shouldRetry`: bool(const Error&).
template <typename ShouldRetry, typename Operation>
requires std::invocable<Operation&, std::chrono::nanoseconds> &&
    detail::IsOutcome<std::invoke_result_t<Operation&, std::chrono::nanoseconds>>::value auto
    run(std::span<const std::chrono::nanoseconds> delays, std::chrono::nanoseconds maximumDuration,
        ShouldRetry&& shouldRetry, Operation&& operation, Clock& clock,
        const CancellationToken& token)
        -> std::invoke_result_t<Operation&, std::chrono::nanoseconds> {
    using Outcome = std::invoke_result_t<Operation&, std::chrono::nanoseconds>;
    using Error = typename detail::IsOutcome<Outcome>::ErrorType;
    static_assert(std::is_invocable_r_v<bool, ShouldRetry&, const Error&>,
                  "shouldRetry must answer a bool for the operation's error type");

    using std::chrono::nanoseconds;
    const nanoseconds deadline = detail::saturatingAdd(clock.now(), maximumDuration);

    std::size_t attempt = 0;
    for (;;) {
        if (token.isCancelled()) {
            return Outcome::cancelled();
        }
        const nanoseconds remaining = deadline - clock.now();
        if (remaining <= nanoseconds::zero()) {
            return Outcome::timedOut();
        }

        Outcome outcome = std::invoke(operation, remaining);

        if (outcome.hasValue()) {
            return token.isCancelled() ? Outcome::cancelled() : outcome;
        }
        if (!outcome.hasError()) {
            return outcome;
        }
        if (!std::invoke(shouldRetry, outcome.error()) || attempt >= delays.size()) {
            return outcome;
        }
        const nanoseconds pause = delays[attempt];
        // The pause must end strictly before the deadline.
        if (pause >= deadline - clock.now()) {
            return outcome;
        }
        if (!clock.sleepFor(pause, token)) {
            return Outcome::cancelled();
        }
        ++attempt;
    }
}

} // namespace CaptureRetry

} // namespace skerra
