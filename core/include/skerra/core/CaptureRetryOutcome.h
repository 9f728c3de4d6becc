// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CaptureRetryError.h"

#include <utility>
#include <variant>

namespace skerra {

// The result of one retried operation, and of each of its attempts: exactly one of a value,
// the operation's own error, the retry loop's timeout, or cancellation. Value and Error may
// be the same type; the cases are told apart by position, not by type.
template <typename Value, typename Error>
class CaptureRetryOutcome {
public:
    static CaptureRetryOutcome success(Value value) {
        return CaptureRetryOutcome(std::in_place_index<valueIndex>, std::move(value));
    }
    static CaptureRetryOutcome failure(Error error) {
        return CaptureRetryOutcome(std::in_place_index<errorIndex>, std::move(error));
    }
    static CaptureRetryOutcome timedOut() {
        return CaptureRetryOutcome(std::in_place_index<timedOutIndex>, CaptureRetryError::timedOut);
    }
    static CaptureRetryOutcome cancelled() {
        return CaptureRetryOutcome(std::in_place_index<cancelledIndex>);
    }

    bool hasValue() const { return state_.index() == valueIndex; }
    bool hasError() const { return state_.index() == errorIndex; }
    bool isTimedOut() const { return state_.index() == timedOutIndex; }
    bool isCancelled() const { return state_.index() == cancelledIndex; }

    // Only when hasValue() / hasError() is true.
    const Value& value() const& { return std::get<valueIndex>(state_); }
    Value&& value() && { return std::get<valueIndex>(std::move(state_)); }
    const Error& error() const& { return std::get<errorIndex>(state_); }

    friend bool operator==(const CaptureRetryOutcome&, const CaptureRetryOutcome&) = default;

private:
    static constexpr std::size_t valueIndex = 0;
    static constexpr std::size_t errorIndex = 1;
    static constexpr std::size_t timedOutIndex = 2;
    static constexpr std::size_t cancelledIndex = 3;

    template <std::size_t index, typename... Args>
    explicit CaptureRetryOutcome(std::in_place_index_t<index> tag, Args&&... args)
        : state_(tag, std::forward<Args>(args)...) {}

    std::variant<Value, Error, CaptureRetryError, std::monostate> state_;
};

} // namespace skerra
