// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/Desktop.h"
#include "skerra/app/system/PointerSource.h"

namespace skerra {

// The desktop through Qt and the session bus: pointer, clipboard, default applications,
// the accessibility switch, message boxes.
//
// Qt places windows and reads the pointer in logical pixels; X11 and the accessibility
// service count device pixels (origin at the top-left of the screen, y down). Points and
// rectangles cross between the two here, through each screen's scale.
class QtDesktop final : public Desktop {
public:
    // `pointer` tells where the pointer is.
    explicit QtDesktop(PointerSource& pointer)
        : pointer_(pointer) {}

    Point pointerLocation() const override;
    Point accessibilityPoint(Point pointer) const override;
    Rect desktopRect(const Rect& accessibilityRect) const override;
    // The program name from /proc (the full name of its executable when the kernel's
    // 15-character name was cut short).
    QString applicationName(std::int32_t processID) const override;
    std::optional<QString> clipboardText() const override;
    void setClipboardText(const QString& text) override;
    bool open(const QUrl& url) override;
    // Sets org.a11y.Status.IsEnabled on the accessibility bus launcher, then starts the first
    // accessibility settings tool found among the common desktops'.
    void enableAccessibility() override;
    void showAlert(const QString& message, const QString& details) override;
    void quit() override;

private:
    PointerSource& pointer_;
};

} // namespace skerra
