// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/X11WindowLookup.h"

#include "skerra/x11/X11Display.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

// Xlib's macros (None, Bool) would break GoogleTest's headers: Xlib comes last.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on

namespace skerra::x11 {
namespace {

// A point inside the windows these tests map, away from anything else on the test display.
constexpr int pointX = 1100;
constexpr int pointY = 700;

class X11WindowLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = openDisplay();
        if (!display_) {
            GTEST_SKIP() << "no X display (run under tests/desktop/session.sh)";
        }
    }

    // A top-level window over the point, as an application maps it without a window manager.
    Window mapWindow(long process) {
        Display* display = display_.get();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window window = XCreateWindow(display, DefaultRootWindow(display), pointX - 50,
                                            pointY - 50, 100, 100, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect, &attributes);
        setProcess(window, process);
        XMapRaised(display, window);
        XSync(display, False);
        return window;
    }

    void setProcess(Window window, long process) {
        const Atom pidAtom = XInternAtom(display_.get(), "_NET_WM_PID", False);
        XChangeProperty(display_.get(), window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&process), 1);
        XSync(display_.get(), False);
    }

    DisplayHandle display_;
};

// A lookup remembers each window's process: what it found must not outlive the window or its
// _NET_WM_PID. Each case changes what lies under the point between two lookups of one
// connection; the second must see the change.
TEST_F(X11WindowLookupTest, TheProcessOfAWindowFollowsItsEndAndItsProperty) {
    struct Change {
        std::string name;
        std::function<Window(Window)> apply; // returns the window now on top
    };
    const Change changes[] = {
        {"its _NET_WM_PID changes",
         [this](Window window) {
             setProcess(window, 4343);
             return window;
         }},
        // The next client may be given the ended one's window ids.
        {"its client ends and another client's window takes its place",
         [this](Window) {
             display_ = openDisplay();
             return mapWindow(4343);
         }},
        {"another is mapped over it",
         [this](Window) {
             return mapWindow(4343);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        X11WindowLookup lookup;
        const Window first = mapWindow(4242);
        for (int again = 0; again < 2; ++again) {
            const auto before = lookup.windowUnderPoint(pointX, pointY).found;
            ASSERT_TRUE(before);
            EXPECT_EQ(before->window, first);
            EXPECT_EQ(before->processID, 4242);
        }
        const Window now = change.apply(first);
        const auto after = lookup.windowUnderPoint(pointX, pointY).found;
        ASSERT_TRUE(after);
        EXPECT_EQ(after->window, now);
        EXPECT_EQ(after->processID, 4343);
        // Closing the connection ends its windows.
        display_ = openDisplay();
        ASSERT_TRUE(display_);
    }
}

} // namespace
} // namespace skerra::x11
