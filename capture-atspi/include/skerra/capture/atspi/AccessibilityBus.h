// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace skerra::atspi {

// The desktop's accessibility bus, reached through the session bus (org.a11y.Bus).
namespace AccessibilityBus {

// True when the accessibility bus can be reached: AT_SPI_BUS_ADDRESS when set, else the
// address the session bus gives for org.a11y.Bus (which starts the bus where it is
// activatable), and that address accepts a connection. libatspi ends the process when it
// finds no bus, so this is asked before atspi_init. On false, `error` says why.
bool answers(std::string& error, int timeoutMilliseconds = 2000);

// The desktop's accessibility switch (org.a11y.Status.IsEnabled); absent when it cannot be
// read.
std::optional<bool> isEnabled(int timeoutMilliseconds = 500);
// Sets the switch; false when the session bus refuses.
bool setEnabled(bool enabled, int timeoutMilliseconds = 500);

} // namespace AccessibilityBus

} // namespace skerra::atspi
