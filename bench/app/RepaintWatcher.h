// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct _XDisplay;

namespace skerra::bench {

// Watches one window of the X server through the Damage extension, on a connection and a
// thread of its own, and records every repaint that touches a rectangle of it: when the
// damage reached this process (steady clock) and a hash of the rectangle's pixels read back
// right after, so that a repaint that changed what is seen can be told from one that drew
// the same pixels again. The first entry is what the rectangle showed as the watch began.
class RepaintWatcher final {
public:
    using Clock = std::chrono::steady_clock;

    struct Repaint {
        Clock::time_point time;
        std::uint64_t pixels;
    };

    // `window` an X11 window id, the rectangle in its coordinates.
    RepaintWatcher(unsigned long window, int x, int y, int width, int height);
    ~RepaintWatcher();
    RepaintWatcher(const RepaintWatcher&) = delete;
    RepaintWatcher& operator=(const RepaintWatcher&) = delete;

    bool isWatching() const { return watching_; }
    // The repaints so far, taken out.
    std::vector<Repaint> take();

private:
    void run();
    void snapshot(_XDisplay* display, Clock::time_point time);

    unsigned long window_;
    int x_, y_, width_, height_;
    std::atomic<bool> watching_ = false;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::vector<Repaint> repaints_;
    std::thread thread_;
};

} // namespace skerra::bench
