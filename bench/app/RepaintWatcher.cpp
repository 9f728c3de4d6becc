// SPDX-License-Identifier: GPL-3.0-or-later
#include "RepaintWatcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <memory>
#include <poll.h>
#include <utility>

namespace skerra::bench {

namespace {

// Runs a private X connection on a background thread that turns damage events into time-stamped
// pixel hashes. The constructor starts run() and waits until it has either taken a first snapshot
// or given up. From then on the thread appends to a list under a mutex, and take() empties it from
// the caller's thread. Two atomic flags carry start-up and shutdown between the threads.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

std::uint64_t hashOf(const XImage& image) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (int row = 0; row < image.height; ++row) {
        const auto* line = reinterpret_cast<const unsigned char*>(image.data) +
                           static_cast<std::ptrdiff_t>(row) * image.bytes_per_line;
        // Hashes only the pixel bytes of a row, 400 for 100 pixels of 32 bits, so padding up to
        // bytes_per_line cannot make equal pictures differ.
        for (int i = 0; i < image.width * image.bits_per_pixel / 8; ++i) {
            hash = (hash ^ line[i]) * 1099511628211ULL;
        }
    }
    return hash;
}

// Rectangles that only share an edge do not meet: an area covering x 0 to 9 fails against x = 10,
// since 10 < 0 + 10 is false.
bool meets(const XRectangle& area, int x, int y, int width, int height) {
    return area.x < x + width && x < area.x + area.width && area.y < y + height &&
           y < area.y + area.height;
}

} // namespace

RepaintWatcher::RepaintWatcher(unsigned long window, int x, int y, int width, int height)
    : window_(window)
    , x_(x)
    , y_(y)
    , width_(width)
    , height_(height) {
    thread_ = std::thread([this] { run(); });
    // The thread says whether it watches before any repaint is asked for.
    while (!stopping_ && !watching_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RepaintWatcher::~RepaintWatcher() {
    // The thread uses the members, so it must end before they go; an idle one notices the flag
    // within about 50 ms.
    stopping_ = true;
    thread_.join();
}

std::vector<RepaintWatcher::Repaint> RepaintWatcher::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(repaints_, {});
}

void RepaintWatcher::run() {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XDamageQueryExtension(display.get(), &eventBase, &errorBase)) {
        stopping_ = true;
        return;
    }
    const Damage damage = XDamageCreate(display.get(), window_, XDamageReportRawRectangles);
    // The server has handled the damage request before the first snapshot, so no repaint falls
    // between the two.
    XSync(display.get(), False);
    // What the rectangle shows as the watch begins: the first repaint is told from it like
    // every later one from its predecessor.
    snapshot(display.get(), Clock::now());
    watching_ = true;
    pollfd descriptor{ConnectionNumber(display.get()), POLLIN, 0};
    while (!stopping_) {
        // Events may already sit in Xlib's queue, where poll() on the socket would not see them.
        if (XPending(display.get()) == 0) {
            poll(&descriptor, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display.get(), &event);
        if (event.type != eventBase + XDamageNotify) {
            continue;
        }
        // Taken before the pixels are read back, so that round trip does not count as delay.
        const Clock::time_point time = Clock::now();
        const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (meets(notice.area, x_, y_, width_, height_)) {
            snapshot(display.get(), time);
        }
    }
    XDamageDestroy(display.get(), damage);
}

void RepaintWatcher::snapshot(Display* display, Clock::time_point time) {
    const std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, window_, x_, y_, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_), AllPlanes, ZPixmap));
    if (!image) {
        return;
    }
    const std::lock_guard lock(mutex_);
    repaints_.push_back({time, hashOf(*image)});
}

} // namespace skerra::bench
