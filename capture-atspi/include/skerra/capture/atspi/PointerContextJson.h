// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PointerContext.h"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace skerra::atspi {

// The compositor's report of the pointer and the window under it, as a fixture keeps it (and
// `skerra-cli capture --compositor` takes it):
//   {"pointer": [x, y], "scale": 1, "logicalLayout": true,
//    "window": {"id": 7, "processID": 1234, "client": "wayland" or "x11",
//               "frame": [[x, y], [width, height]], "buffer": [[x, y], [width, height]]}}
// "window" is left out where the compositor reported none under the pointer.
namespace PointerContextJson {

nlohmann::json toJson(const PointerContext& context);
// The report `value` holds, or what is wrong with it in a few words ("\"scale\" is not a
// number above 0").
std::variant<PointerContext, std::string> fromJson(const nlohmann::json& value);

} // namespace PointerContextJson

} // namespace skerra::atspi
