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
//
// Under a Wayland compositor that tells the pointer (Skerra's eye in it), the accessibility
// side counts the compositor's layout: the logical pixels Qt counts where the compositor lays
// its screens out in logical pixels, else device pixels as on X11. Each context the pointer
// source gives says which.
class QtDesktop final : public Desktop {
public:
    enum class Layout {
        x11,        // the pointer in Qt's logical pixels, the accessibility side in X11's
        compositor, // the pointer in the compositor's layout, as it says
    };
    // `pointer` tells where the pointer is.
    QtDesktop(PointerSource& pointer, Layout layout)
        : pointer_(pointer)
        , layout_(layout) {}

    Point pointerLocation() const override;
    Point accessibilityPoint(Point pointer) const override;
    Rect desktopRect(const Rect& accessibilityRect) const override;
    // A rectangle Qt places (logical pixels) in the accessibility side's pixels.
    Rect accessibilityRect(const Rect& desktopRect) const;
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
    // Whether the two sides count the same pixels: under a compositor with a logical layout.
    bool sameSpace() const { return layout_ == Layout::compositor && logicalLayout_; }

    PointerSource& pointer_;
    Layout layout_;
    // As the last context said.
    mutable bool logicalLayout_ = true;
};

} // namespace skerra
