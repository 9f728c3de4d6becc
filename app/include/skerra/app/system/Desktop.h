// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace skerra {

// What the controller asks of the desktop around it.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The pointer in desktop coordinates (y down): where the panel goes.
    virtual Point pointerLocation() const = 0;
    // The same pointer in the accessibility service's screen coordinates.
    virtual Point accessibilityPoint(Point pointer) const = 0;
    // A captured rectangle (accessibility coordinates) in desktop coordinates.
    virtual Rect desktopRect(const Rect& accessibilityRect) const = 0;
    // The name of the application running as `processID`; empty when unknown.
    virtual QString applicationName(std::int32_t processID) const = 0;

    // The clipboard's plain text, if it holds any.
    virtual std::optional<QString> clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;

    // Opens a folder, file or address with the desktop's default application. False when
    // nothing could open it.
    virtual bool open(const QUrl& url) = 0;
    // Turns the desktop's accessibility switch on and opens its accessibility settings when
    // the desktop has them.
    virtual void enableAccessibility() = 0;
    // A modal message; returns once it is closed.
    virtual void showAlert(const QString& message, const QString& details) = 0;
    // Ends the event loop; the controller's shut-down runs after it.
    virtual void quit() = 0;
};

} // namespace skerra
