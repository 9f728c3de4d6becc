// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"

#include <cstdlib>
#include <gtest/gtest.h>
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

} // namespace
} // namespace skerra::atspi
