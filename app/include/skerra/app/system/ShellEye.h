// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/PointerSource.h"
#include "skerra/core/Geometry.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace skerra {

// Skerra's extension in GNOME Shell, seen from Skerra: the pointer and the window under it,
// the shortcuts as the shell's key bindings, the reader's place and the passage's outline.
// The extension answers only the process that owns Skerra's bus name, and only while it does;
// what it sends back is taken only from the shell's own connection. Main thread.
class ShellEye final : public PointerSource {
public:
    static constexpr const char* shellService = "org.gnome.Shell";
    static constexpr const char* objectPath = "/org/skerra/ShellEye";
    static constexpr const char* interfaceName = "org.skerra.ShellEye";

    // Asks for the extension until it answers or `wait` has passed (it appears once it has
    // seen Skerra's bus name). False at once where there is no GNOME Shell or the extension
    // is not turned on.
    bool find(std::chrono::milliseconds wait);
    bool present() const { return present_; }

    // The context the shell sent with a shortcut's press, for a moment after it; else the
    // pointer now. Every context found is handed to `onContext` as well.
    std::optional<PointerContext> locate() override;
    std::function<void(const PointerContext&)> onContext;

    // The shell's key bindings for these accelerators (GTK notation), each kept while one
    // owner wants it. False when the extension refused one or did not answer.
    bool wantShortcut(const QString& accelerator, bool wanted);
    // A press or release of a grabbed accelerator, as the shell reported it.
    std::function<void(const QString& accelerator, bool pressed)> onShortcut;
    // From the session bus: taken only when `sender` is the shell's connection and the
    // context decodes.
    void handleShortcut(const QString& sender, const QString& accelerator, bool pressed,
                        const QVariantMap& context);

    // Moves this program's window titled `title` there (layout coordinates) and keeps it
    // above.
    void placeWindow(const QString& title, QPoint topLeft);
    // Outlines a passage (layout coordinates) for a moment, in the shell's own layer.
    void showOutline(const Rect& rect);

private:
    std::optional<PointerContext> ask();

    bool present_ = false;
    std::map<QString, int> shortcuts_;
    std::optional<PointerContext> pressed_;
    QElapsedTimer pressedAt_;
};

} // namespace skerra
