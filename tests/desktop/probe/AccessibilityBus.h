#pragma once

#include <string>

namespace skerra::atspi {

// True when the session bus answers org.a11y.Bus.GetAddress (starting the accessibility bus
// if it is activatable). libatspi ends the process when it finds no bus, so this is asked
// before atspi_init. On false, `error` says why.
bool accessibilityBusAnswers(std::string& error, int timeoutMilliseconds = 2000);

} // namespace skerra::atspi
