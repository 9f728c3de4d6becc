// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/X11WindowLookup.h"

#include <atspi/atspi.h>
#include <nlohmann/json.hpp>
#include <string>

namespace skerra::atspi {

// How a fixture of recorded libatspi calls writes what is not a plain number or string.
namespace AtspiCallJson {

// "bus-name path": the same for every reference to one remote object; empty for none.
std::string objectName(const AtspiAccessible* object);
// An object in a reply: its name, and what its application's listing said of it when it
// arrived ("role", "name", "states" as libatspi's state bits); null for none.
nlohmann::json object(const AtspiAccessible* object);
nlohmann::json window(const x11::WindowUnderPoint& window);
// Throws nlohmann::json::exception when `value` is not a window written by `window`.
x11::WindowUnderPoint windowFrom(const nlohmann::json& value);

} // namespace AtspiCallJson

} // namespace skerra::atspi
