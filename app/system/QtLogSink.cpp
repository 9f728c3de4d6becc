// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/QtLogSink.h"

#include "Logging.h"

#include <QByteArray>

namespace skerra {

void QtLogSink::write(Level level, std::string_view category, std::string_view message) {
    // Every category other than "diagnostics" is logged under lcAccessibility.
    const QLoggingCategory& target =
        category == "diagnostics" ? lcDiagnostics() : lcAccessibility();
    // A string_view need not end in a NUL, which %s relies on; the QByteArray copy adds one.
    const QByteArray text(message.data(), static_cast<qsizetype>(message.size()));
    if (level == Level::error) {
        qCCritical(target, "%s", text.constData());
    } else {
        qCInfo(target, "%s", text.constData());
    }
}

} // namespace skerra
