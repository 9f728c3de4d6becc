// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/CompositorEye.h"

#include <chrono>

namespace skerra {

// Skerra's extension in GNOME Shell: it answers only the skerra executable it was installed
// with while that process holds Skerra's bus name, and draws the outline in the shell's own
// layer. Main thread.
class ShellEye final : public CompositorEye {
public:
    static constexpr const char* shellService = "org.gnome.Shell";
    static constexpr const char* objectPath = "/org/skerra/ShellEye";
    static constexpr const char* interfaceName = "org.skerra.ShellEye";

    // Asks for the extension until it answers or `wait` has passed (it appears once it has
    // seen Skerra's bus name). False at once where there is no GNOME Shell or the extension
    // is not turned on.
    bool find(std::chrono::milliseconds wait);

    // When Control or Alt comes up.
    bool tellsReleases() const override { return true; }
    void placeWindow(const QString& title, QPoint topLeft) override;
    void showOutline(const Rect& rect) override;

private:
    QString compositorService() const override { return QString::fromLatin1(shellService); }
    std::optional<PointerContext> askPointer() override;
    std::optional<QStringList> applyShortcuts(const QStringList& accelerators) override;
};

} // namespace skerra
