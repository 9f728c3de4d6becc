// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// Runs the floor's reads on a thread of their own, handed over and awaited as the capture
// service hands each capture to its worker (a queue under a mutex, a condition variable, a
// promise): the floor and the capture are timed through the same thread arrangement, so their
// ratio compares the requests, not one thread hop against none.
class FloorWorker {
public:
    FloorWorker()
        : thread_([this] { work(); }) {}
    ~FloorWorker() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    FloorWorker(const FloorWorker&) = delete;
    FloorWorker& operator=(const FloorWorker&) = delete;

    // Runs `read` on the worker and waits for its answer.
    bool run(std::function<bool()> read) {
        std::packaged_task<bool()> task(std::move(read));
        std::future<bool> answer = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
        return answer.get();
    }

private:
    void work() {
        while (true) {
            std::packaged_task<bool()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) {
                    return;
                }
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<bool()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
