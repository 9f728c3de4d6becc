// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/x11/X11ErrorTrap.h"

#include "skerra/x11/X11Display.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// Xlib's macros (None, Bool) would break GoogleTest's headers: Xlib comes last.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace skerra::x11 {
namespace {

// A window id that no client owns: every request on it fails with BadWindow.
constexpr Window noSuchWindow = 0x1fffffff;

class X11ErrorTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = openDisplay();
        if (!display_) {
            GTEST_SKIP() << "no X display (run under tests/desktop/session.sh)";
        }
    }
    DisplayHandle display_;
};

TEST_F(X11ErrorTrapTest, CatchesTheErrorsOfItsDisplayAndNestsOutwards) {
    X11ErrorTrap outer(display_.get());
    {
        X11ErrorTrap inner(display_.get());
        XMapWindow(display_.get(), noSuchWindow);
        EXPECT_TRUE(inner.failed());
        EXPECT_EQ(inner.lastError(), BadWindow);
        EXPECT_FALSE(inner.failed()) << "failed() clears the answer";
    }
    EXPECT_FALSE(outer.failed()) << "the inner trap took the error";
    XMapWindow(display_.get(), noSuchWindow);
    EXPECT_TRUE(outer.failed());
}

// The capture worker looks windows up on a display of its own while the main thread grabs
// keys on another: an error of one is never counted against the other.
TEST_F(X11ErrorTrapTest, ErrorsOfAnotherThreadsDisplayAreNotBlamedHere) {
    X11ErrorTrap quiet(display_.get());
    std::atomic<bool> otherFailed{false};
    std::thread other([&] {
        const DisplayHandle own = openDisplay();
        ASSERT_TRUE(own);
        X11ErrorTrap trap(own.get());
        for (int i = 0; i < 50; ++i) {
            XMapWindow(own.get(), noSuchWindow);
        }
        otherFailed = trap.failed();
    });
    for (int i = 0; i < 50; ++i) {
        XNoOp(display_.get());
        XSync(display_.get(), False);
    }
    other.join();
    EXPECT_TRUE(otherFailed);
    EXPECT_FALSE(quiet.failed());
}

} // namespace
} // namespace skerra::x11
