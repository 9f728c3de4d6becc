// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PointerContext.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace skerra::EyeContext {

// The pointer's context as Skerra's compositor extension sends it (a{sv}: "x", "y", "scale"
// as doubles, "logical-layout" as a boolean, and for the window under the pointer
// "window-id" (t), "pid" (i), "wayland" (b), "frame-x", "frame-y", "frame-width",
// "frame-height" and the same for "buffer" (i)). None, with `error` set, for anything
// missing, mistyped or out of range; a window given in part counts as garbage too.
std::optional<PointerContext> decode(const QVariantMap& values, QString* error);

} // namespace skerra::EyeContext
