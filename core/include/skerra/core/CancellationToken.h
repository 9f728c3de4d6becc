// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace skerra {

// A cancellation signal shared between the thread that does the work and the threads that
// may stop it. Cancelling is permanent and wakes every thread waiting on the token.
class CancellationToken {
public:
    CancellationToken() = default;
    CancellationToken(const CancellationToken&) = delete;
    CancellationToken& operator=(const CancellationToken&) = delete;

    // Marks the token cancelled and wakes all waiters. Safe from any thread, any number of
    // times.
    void cancel();
    bool isCancelled() const;

    // Blocks until the token is cancelled or `timeout` has passed on the steady clock,
    // whichever comes first, and answers whether the token is cancelled. A timeout of zero
    // or less only reads the flag.
    bool waitFor(std::chrono::nanoseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool cancelled_ = false;
};

} // namespace skerra
