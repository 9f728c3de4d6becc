// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/X11PointerSource.h"

#include <QCursor>

namespace skerra {

// Wraps Qt's global cursor position in a context, leaves its other fields at their defaults and
// always returns a value.
std::optional<PointerContext> X11PointerSource::locate() {
    const QPoint position = QCursor::pos();
    PointerContext context;
    context.pointer = {static_cast<double>(position.x()), static_cast<double>(position.y())};
    return context;
}

} // namespace skerra
