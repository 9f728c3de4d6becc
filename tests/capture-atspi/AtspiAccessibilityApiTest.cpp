// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace skerra::atspi {
namespace {

// libatspi ends a process that cannot reach the accessibility bus; the backend must find out
// first and answer as an untrusted process would.
TEST(AtspiAccessibilityApi, WithoutAnAccessibilityBusIsNotTrustedAndAnswersNothing) {
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/skerra-no-bus", 1);
    AtspiAccessibilityApi api(static_cast<std::int32_t>(::getpid()));
    EXPECT_FALSE(api.isProcessTrusted());
    const ax::ElementAnswer hit = api.elementAtPosition(api.systemWideElement(), 10, 10);
    EXPECT_EQ(hit.status, ax::Statuses::apiDisabled);
    EXPECT_FALSE(hit.element);
    const ax::Element application = api.applicationElement(4242);
    EXPECT_EQ(api.attributeValue(application, ax::Attribute::role).status,
              ax::Statuses::apiDisabled);
    // This process is never asked about, even by its own process identifier.
    const ax::Element own = api.applicationElement(static_cast<std::int32_t>(::getpid()));
    EXPECT_NE(api.attributeValue(own, ax::Attribute::children).status, ax::Statuses::success);
}

// Dropped right after it starts following the focus, the backend ends at once: the focus
// thread may not have started its loop when it is told to stop. Needs the accessibility bus
// (tests/desktop/smoke.sh runs it inside a desktop session).
TEST(AtspiAccessibilityApi, DroppedRightAfterItFollowsTheFocusEnds) {
    auto ended = std::make_shared<std::promise<bool>>();
    std::future<bool> done = ended->get_future();
    // On a thread of its own, so that a backend that never ends fails the test, not the run.
    std::thread([ended] {
        bool trusted = false;
        {
            AtspiAccessibilityApi api(static_cast<std::int32_t>(::getpid()));
            trusted = api.isProcessTrusted();
            api.followFocus();
        }
        ended->set_value(trusted);
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the backend did not end";
    if (!done.get()) {
        GTEST_SKIP() << "no accessibility bus (run under tests/desktop/session.sh)";
    }
}

} // namespace
} // namespace skerra::atspi
